/*
 * Fills payment slips from receivable rows, gives them their bank numbers, registers them with the
 * bank and sends them by e-mail. PreencherBoleto runs the routines of TPreenchimento in a fixed
 * order over one TkwTitulo, and each routine reads the same open receivable and account rows.
 * TBoletoAux drives this: Pesquisar opens the receivables, and Visualizar walks them, filling a
 * trial slip for the checks before it takes a number and fills the final one. All of its work
 * shares one transaction that ConcluirTransacao commits or rolls back in retaining mode, so every
 * commit marks a point that a later failure cannot undo.
 */
#include "documents/UBoletoAux.h"

#include "boleto/slips/kwBancos.h"
#include "boleto/slips/kwSaida.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "platform/core/CheckDigit.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Integer.h"
#include "platform/core/Text.h"
#include "documents/UFuncoes_Email.h"
#include "foundation/UFuncoes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace documents {

using boleto::TkwTitulo;
using platform::Currency;
using platform::Date;
using platform::db::DataSet;
using platform::db::Query;

namespace {

std::string Txt(DataSet& ds, std::string_view campo) { return ds.FieldByName(campo).AsString(); }
std::int32_t Int(DataSet& ds, std::string_view campo) { return ds.FieldByName(campo).AsInteger(); }
Currency Cur(DataSet& ds, const char* campo) { return ds.FieldByName(campo).AsCurrency(); }

bool Contem(std::string_view texto, std::string_view parte) { return texto.find(parte) != std::string_view::npos; }

// Pads with zeros to a minimum width and does not cut: 5 in 2 digits gives "05", while 1234 in 3
// digits stays "1234". A minus sign counts towards the width.
std::string Formatar(std::int64_t valor, int digitos) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", digitos, static_cast<long long>(valor));
    return buf;
}

// Half away from zero to whole cents.
Currency Centavos(Currency v) {
    // The raw value counts ten-thousandths. Division truncates towards zero, so the 50 added must
    // carry the value's sign: raw 12350 (1.2350) gives 124 cents and raw -12350 gives -124.
    const std::int64_t r = v.raw();
    const std::int64_t q = (r >= 0 ? r + 50 : r - 50) / 100;
    return Currency::fromRaw(q * 100);
}

Date MaisDias(Date d, std::int32_t dias) { return d + std::chrono::days{dias}; }

// "R$ #,###,##0.00"
std::string Reais(Currency v) {
    // The sign is taken after rounding, so -0.004 becomes "R$ 0.00" without a minus. Raw 12345678
    // (1234.5678) rounds to 123457 cents and prints as "R$ 1,234.57".
    const std::int64_t c = Centavos(v).raw() / 100;
    const bool neg = c < 0;
    const std::int64_t a = neg ? -c : c;
    std::string inteiro = std::to_string(a / 100);
    // Commas go in from the right, so an insertion does not shift the positions still to come:
    // "1234567" gets one at 4 and then one at 1, giving "1,234,567".
    for (int i = static_cast<int>(inteiro.size()) - 3; i > 0; i -= 3) inteiro.insert(static_cast<std::size_t>(i), ",");
    return std::string("R$ ") + (neg ? "-" : "") + inteiro + "." + Formatar(a % 100, 2);
}

// A select of one row by its integer key, bound.
void Abrir(DataSet& ds, const std::string& sql, const char* param, std::int64_t valor) {
    // Closing first lets one DataSet serve several lookups in turn. The statement must hold a
    // parameter with the name given in param; when no row matches, the set stays open and empty.
    ds.Close();
    ds.SetSql(sql);
    ds.Set(param, valor);
    ds.Open();
}

std::int32_t AnoAtual() {
    const auto hoje = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return static_cast<int>(std::chrono::year_month_day{hoje}.year());
}

// What a slip is filled from: the receivable row, its account's BANCOS row, the installation's CONFIG
// row and the account's company row, and the lookups of a city and a district. Each part of the slip
// is filled by its own routine, in the order the fields depend on one another (the guarantor's
// routine renames the beneficiary the beneficiary's routine filled).
class TPreenchimento {
public:
    // Both datasets must be open and on their row here, because the bank number, the complementary
    // flag and the due date are read once and kept. A later change to those columns is not seen by
    // this object, so a changed row needs a new one.
    TPreenchimento(quenzo::TDadosAux& pDados, DataSet& pDSBoleto, DataSet& pDSBanco, bool pRecibo, bool pBoleto)
        : dados(pDados),
          receber(pDSBoleto),
          banco(pDSBanco),
          config(pDados.DataBase, pDados.Transaction),
          empresa(pDados.DataBase, pDados.Transaction),
          cidade(pDados.DataBase, pDados.Transaction),
          bairro(pDados.DataBase, pDados.Transaction),
          recibo(pRecibo),
          emBoleto(pBoleto),
          nroBanco(Int(pDSBanco, "NROBANCO")),
          complementares(Txt(pDSBanco, "DADOS_COMPLEMENTARES") == "T" && pBoleto),
          vencto(pDSBoleto.FieldByName("DATAVENCTO").AsDate()) {
        config.SetSql("SELECT * FROM CONFIG");
        config.Open();
        // On a receipt the company set stays closed. Cedente therefore tests recibo before it
        // touches this set.
        if (!recibo) Abrir(empresa, "SELECT * FROM EMPRESAS WHERE CODEMPRESA = :COD", "COD", Int(banco, "CODEMPRESA"));
    }

    void Cedente(TkwTitulo& t, const std::string& pCodCedente);
    void ContaEmissora(TkwTitulo& t);
    void Documento(TkwTitulo& t, bool pClienteEmite);
    void Instrucoes(TkwTitulo& t, const std::string& pOBSAux, bool pSoObsAux, const std::string& pDemonstrativo);
    void Numeros(TkwTitulo& t, const std::string& pNroDoc);
    void Sacado(TkwTitulo& t, const std::string& pNossoNumero);
    void Prazos(TkwTitulo& t);
    void JurosEMulta(TkwTitulo& t);
    void CodigosInstrucao(TkwTitulo& t);
    void SacadorAvalista(TkwTitulo& t);
    void Desconto(TkwTitulo& t);
    void Integracao(TkwTitulo& t);

private:
    // Both lookups are shared by the beneficiary and the guarantor, and each call replaces the
    // rows of the one before. Copy the fields out before calling again.
    void AbrirCidadeBairro(std::int32_t codCidade, std::int32_t codBairro) {
        Abrir(cidade, "SELECT * FROM CIDADES WHERE CODCIDADE = :COD", "COD", codCidade);
        Abrir(bairro, "SELECT * FROM BAIRROS WHERE CODBAIRRO = :COD", "COD", codBairro);
    }
    // The complementary data give a party's address in columns named after it ("UF_SACADOR", ...).
    void EnderecoComplementar(boleto::TkwEndereco& e, const std::string& pParte) {
        // pParte becomes part of the column names, so it must be a suffix that BANCOS really has;
        // the callers use "BENEFICIARIO" and "SACADOR". The state comes from the account's own
        // column here, not from the city row.
        AbrirCidadeBairro(Int(banco, "CODCIDADE_" + pParte), Int(banco, "CODBAIRRO_" + pParte));
        e.Estado = Txt(banco, "UF_" + pParte);
        e.CEP = Txt(banco, "CEP_" + pParte);
        e.Cidade = Txt(cidade, "CIDADE");
        e.Bairro = Txt(bairro, "DESCRICAO");
        e.Rua = Txt(banco, "RUA_" + pParte);
        e.Numero = Txt(banco, "NUMERO_" + pParte);
    }

    // The three references are borrowed from the caller and must outlive this object, which
    // PreencherBoleto keeps only for the length of one call.
    quenzo::TDadosAux& dados;
    DataSet& receber;
    DataSet& banco;
    DataSet config, empresa, cidade, bairro;
    // recibo stops the lookup of the company, so the beneficiary comes from CONFIG. emBoleto is
    // needed for the complementary data, the correspondent's account and the showing of the
    // beneficiary as guarantor.
    const bool recibo, emBoleto;
    const std::int32_t nroBanco;
    // True only when the account is marked "T" and a slip is being made. SacadorAvalista tests the
    // column itself in one place because it needs the mark without the second condition.
    const bool complementares;
    // Base of the protest, negative listing, write-off and interest dates, and the discount date
    // when the receivable has none.
    const Date vencto;
};

// The beneficiary has three possible sources, in this order: the account's complementary data, the
// account's company, and the CONFIG row. This must run before ContaEmissora and SacadorAvalista,
// which both replace parts of what is set here.
void TPreenchimento::Cedente(TkwTitulo& t, const std::string& pCodCedente) {
    using boleto::TTipoInscricao;
    t.Unicred = Contem(platform::text::upper(Txt(banco, "NOME_BENEFICIARIO")), "UNICRED") && nroBanco == 237;
    auto& ced = t.Cedente();
    if (complementares) {
        ced.ContaBancaria().NomeCliente = ced.Nome = Txt(banco, "NOME_BENEFICIARIO");
        ced.NumeroCPFCGC = quenzo::SomenteNumeros(Txt(banco, "CNPJ_BENEFICIARIO"));
        EnderecoComplementar(ced.Endereco(), "BENEFICIARIO");
    } else {
        // The order of the test matters: on a receipt the company set was not opened, and the
        // short circuit keeps IsEmpty from being called on it.
        const bool temEmpresa = !recibo && !empresa.IsEmpty();
        // Without a company both lookups are still opened, with key 0, so that the reads of
        // district, city and state below work on sets opened in this call. Street, number, postal
        // code and e-mail are then left unset.
        AbrirCidadeBairro(temEmpresa ? Int(empresa, "CODCIDADE") : 0, temEmpresa ? Int(empresa, "CODBAIRRO") : 0);
        DataSet& origem = temEmpresa ? empresa : config;
        // The name goes both to the party and to its bank account. They can differ later, when
        // SacadorAvalista replaces only the party's name by a pointer to the guarantor field.
        ced.ContaBancaria().NomeCliente = ced.Nome = Txt(origem, "NOME");
        ced.NumeroCPFCGC = quenzo::SomenteNumeros(Txt(origem, "CNPJ"));
        if (temEmpresa) {
            ced.Endereco().Rua = Txt(empresa, "ENDERECO");
            ced.Endereco().Numero = std::to_string(Int(empresa, "NUMERO"));
            ced.Endereco().CEP = Txt(empresa, "CEP");
            ced.Endereco().EMail = Txt(empresa, "EMAIL");
        }
        ced.Endereco().Bairro = Txt(bairro, "DESCRICAO");
        ced.Endereco().Cidade = Txt(cidade, "CIDADE");
        ced.Endereco().Estado = Txt(cidade, "UF");
    }
    // The beneficiary counts as a company whichever source it came from, including the CONFIG row.
    ced.TipoInscricao = TTipoInscricao::tiPessoaJuridica;
    t.Carteira = Txt(banco, "CARTEIRA");
    // The code arrives as CedenteELocal cut it for the bank. ContaEmissora may still exchange the
    // code and its digit for those of the correspondent.
    ced.CodigoCedente = pCodCedente;
    ced.DigitoCodigoCedente = Txt(banco, "DIGCODCEDENTE");
}

// Issuing account: a correspondent prints the slips of some accounts.
void TPreenchimento::ContaEmissora(TkwTitulo& t) {
    // Runs after Cedente: it may override the beneficiary code set there, and a missing digit is
    // worked out from the code that finally stands.
    auto& ced = t.Cedente();
    auto& conta = ced.ContaBancaria();
    // All three conditions must hold: the account can have a correspondent, a slip is being made,
    // and a printing bank is given. With bank 756 and NROBANCOBOLETO 237 the slip carries "237"
    // and CodigoRemessa keeps "756".
    if ((nroBanco == 756 || Int(banco, "CODAG_FINAN") > 0) && emBoleto && Int(banco, "NROBANCOBOLETO") >= 1) {
        t.UsoBanco() = Txt(banco, "USOBANCO");
        conta.Banco.SetCodigo(Formatar(Int(banco, "NROBANCOBOLETO"), 3));
        conta.CodigoAgencia = Txt(banco, "AGENCIABOLETO");
        conta.DigitoAgencia = Txt(banco, "DIGAGENCIABOLETO");
        conta.NumeroConta = Txt(banco, "NROCONTABOLETO");
        conta.DigitoConta = Txt(banco, "DIGNROCONTABOLETO");
        conta.Banco.CodigoRemessa = Formatar(nroBanco, 3);
        // Code and digit change together. If the correspondent has no code of its own, both values
        // from Cedente remain, so one bank's code is not paired with the other's digit.
        if (!Txt(banco, "CODCEDENTEBOLETO").empty()) {
            ced.CodigoCedente = Txt(banco, "CODCEDENTEBOLETO");
            ced.DigitoCodigoCedente = Txt(banco, "DIGCODCEDENTEBOLETO");
        }
    } else {
        t.UsoBanco().clear();
        conta.Banco.SetCodigo(Formatar(nroBanco, 3));
        conta.CodigoAgencia = Txt(banco, "AGENCIA");
        conta.DigitoAgencia = Txt(banco, "DIGAGENCIA");
        conta.NumeroConta = Txt(banco, "NROCONTA");
        conta.DigitoConta = Txt(banco, "DIGNROCONTA");
        // Cleared explicitly so that only a slip printed through a correspondent carries a
        // remittance code.
        conta.Banco.CodigoRemessa.clear();
    }
    // An account registered without its digits gets them by the bank's rule.
    if (const boleto::TkwRegraBanco* regra = boleto::ObterClasseBanco(conta.Banco.Codigo())) {
        // The rule belongs to the bank now set on the slip, which is the correspondent if there is
        // one. Digits that were registered are kept, and a bank without a rule class leaves the
        // empty ones empty.
        if (conta.DigitoAgencia.empty()) conta.DigitoAgencia = regra->DigitoAgencia(conta.CodigoAgencia);
        if (conta.DigitoConta.empty()) conta.DigitoConta = regra->DigitoConta(conta.CodigoAgencia, conta.NumeroConta);
        if (ced.DigitoCodigoCedente.empty())
            ced.DigitoCodigoCedente = regra->DigitoCodigoCedente(conta.CodigoAgencia, ced.CodigoCedente);
    }
}

// Some columns are tested with FindField because not every receivable query brings them; the one
// built by Pesquisar, for example, has no CHAVEACESSO. A missing column leaves the slip's field as
// it was.
void TPreenchimento::Documento(TkwTitulo& t, bool pClienteEmite) {
    if (receber.FindField("CHAVEACESSO")) t.ChaveAcesso() = Txt(receber, "CHAVEACESSO");
    if (receber.FindField("CODAG_FINAN")) t.CodAgFinan = Int(receber, "CODAG_FINAN");
    t.DataDocumento = receber.FieldByName("DATAEMISSAO").AsDate();
    t.DataVencimento = vencto;
    t.EmissaoBoleto = pClienteEmite ? boleto::TEmissaoBoleto::ebClienteEmite : boleto::TEmissaoBoleto::ebBancoEmite;
    // Only a positive charge is taken over. Its text line is added before Instrucoes runs, so on
    // the slip it stands above all the other instruction lines.
    if (receber.FindField("VALOUTROSACRESC") && Cur(receber, "VALOUTROSACRESC") > Currency()) {
        t.ValorOutrosAcrescimos = Cur(receber, "VALOUTROSACRESC");
        if (dados.EmpresaSelecionada("PerfilTarifaEmissao"))
            t.Instrucoes().push_back("TARIFA DE EMISSÃO DE BOLETO NO VALOR DE " + Reais(t.ValorOutrosAcrescimos));
    }
}

void TPreenchimento::Instrucoes(TkwTitulo& t, const std::string& pOBSAux, bool pSoObsAux,
                                const std::string& pDemonstrativo) {
    // Lines are appended and not replaced, so the order of the calls is the order on the slip.
    // With pSoObsAux the caller's text takes the place of the configured lines, but the seller's
    // line before it and the receivable's remark after it still apply.
    auto& linhas = t.Instrucoes();
    if (dados.EmpresaSelecionada("PerfilVendedorNoBoleto")) linhas.push_back("Vendedor: " + Txt(receber, "VENDEDOR"));
    if (pSoObsAux) {
        linhas.push_back(pOBSAux);
    } else {
        if (!Txt(config, "OBSBOLETO").empty()) linhas.push_back(Txt(config, "OBSBOLETO"));
        // The customer's own instructions take precedence over the account's: BANCOS.OBSBOLETO is
        // used only when the receivable row brings none. The general text from CONFIG above is
        // added in either case.
        if (!Txt(receber, "INSTRUCOES_BOLETO").empty()) linhas.push_back(Txt(receber, "INSTRUCOES_BOLETO"));
        else if (!Txt(banco, "OBSBOLETO").empty()) linhas.push_back(Txt(banco, "OBSBOLETO"));
        if (dados.qwSysCondominios) linhas.push_back(Txt(receber, "OBS"));
        // Visualizar passes its note here: the documents this receivable replaces and, after a
        // recalculation, the original due date and amount.
        if (!pOBSAux.empty()) linhas.push_back(pOBSAux);
        if (dados.qwSysCondominios) linhas.push_back(pDemonstrativo);
        if (dados.EmpresaSelecionada("PerfilPortadorNasInstrucoes"))
            linhas.push_back("Portador: " + Txt(receber, "PORTADOR"));
    }
    if (!Txt(receber, "OBS").empty()) linhas.push_back(Txt(receber, "OBS"));
}

void TPreenchimento::Numeros(TkwTitulo& t, const std::string& pNroDoc) {
    // Instalment: the last two characters of the document number.
    if (dados.EmpresaSelecionada("PerfilParcelaFixaSicoob") && nroBanco == 756 && Txt(banco, "CARTEIRA") == "1") {
        t.ParcelaNossonumero = 1;
    } else {
        // "001234-02" gives "02" and so instalment 2. A number shorter than two characters is
        // taken whole, which keeps substr within range.
        const std::string parcela = pNroDoc.size() >= 2 ? pNroDoc.substr(pNroDoc.size() - 2) : pNroDoc;
        const int valor = platform::toInt32(parcela);
        t.ParcelaNossonumero = valor;
    }
    t.NumeroDocumento = pNroDoc;
    // The module decides which key the slip carries as its own number: the receivable's NROLANCTO,
    // or else the document number set just before.
    t.SeuNumero = dados.ModuloDisponivel("Boleo: Seu número = Nº Lancto") ? std::to_string(Int(receber, "NROLANCTO"))
                                                                          : t.NumeroDocumento;
}

void TPreenchimento::Sacado(TkwTitulo& t, const std::string& pNossoNumero) {
    using boleto::TTipoInscricao;
    auto& sac = t.Sacado;
    sac.ContaBancaria().Banco.SetCodigo(Formatar(Int(banco, "CODBANCO"), 3));
    t.NossoNumero = pNossoNumero;
    sac.ContaBancaria().NomeCliente = Txt(receber, "CLIENTE");
    sac.Endereco().Bairro = Txt(receber, "BAIRRO");
    sac.Endereco().CEP = quenzo::SomenteNumeros(Txt(receber, "CEP"));
    sac.Endereco().Cidade = Txt(receber, "CIDADE");
    sac.Endereco().Estado = Txt(receber, "UF");
    // Without a street the number alone (", 10") is no address: the street stays empty, so a
    // registration refuses the payer instead of sending it.
    std::string rua = Txt(receber, "ENDERECO");
    // The trim is only for the test; the text used keeps its blanks. Street "Rua A", number 10 and
    // box 55 give "Rua A, 10 - CX: 55", and an empty number or box adds nothing.
    if (!platform::text::trim(rua).empty()) {
        if (!Txt(receber, "NUMERO").empty()) rua += ", " + Txt(receber, "NUMERO");
        if (!Txt(receber, "CAIXAPOSTAL").empty()) rua += " - CX: " + Txt(receber, "CAIXAPOSTAL");
    }
    sac.Endereco().Rua = rua;
    // By default the customer's code leads the name, as in "123 - NOME". The profile leaves the
    // name alone.
    sac.Nome = dados.EmpresaSelecionada("PerfilSacadoSemCodigo")
                   ? Txt(receber, "CLIENTE")
                   : std::to_string(Int(receber, "CODCLIENTE")) + " - " + Txt(receber, "CLIENTE");
    sac.NumeroCPFCGC = quenzo::SomenteNumeros(Txt(receber, "CNPJ"));
    // Only "J" makes the payer a company. Any other value, an empty one included, makes it a
    // natural person.
    sac.TipoInscricao =
        Txt(receber, "PESSOA") == "J" ? TTipoInscricao::tiPessoaJuridica : TTipoInscricao::tiPessoaFisica;
}

// Protest and negative listing, the discount of the receivable, the write-off and the interest dates.
void TPreenchimento::Prazos(TkwTitulo& t) {
    using boleto::TTipoProtesto;
    const std::string protestar = Txt(receber, "PROTESTAR");
    const std::string negativar = Txt(receber, "NEGATIVAR");
    const std::int32_t nroInst = Int(receber, "NROINST");
    const std::string clienteMaiusc = platform::text::upper(Txt(receber, "CLIENTE"));
    // A public body is recognised by words in its upper-cased name. "CAMARA " is searched with its
    // trailing blank, so a longer word that merely starts with those letters does not match, and
    // the accented spelling is searched separately.
    const bool orgaoPublico = Contem(clienteMaiusc, "PREFEITURA") || Contem(clienteMaiusc, "ESCOLA") ||
                              Contem(clienteMaiusc, "CAMARA ") || Contem(clienteMaiusc, "CÂMARA ");
    // Only an explicit "F", or a public body under the profile, clears the date. An empty
    // PROTESTAR still takes the account's number of days, provided it is at least 1.
    if (protestar == "F" || (dados.EmpresaSelecionada("PerfilNaoProtestarOrgaosPublicos") && orgaoPublico))
        t.DataProtesto = boleto::kDataVazia;
    else
        t.DataProtesto =
            Int(banco, "DIASPROTESTAR") >= 1 ? MaisDias(vencto, Int(banco, "DIASPROTESTAR")) : boleto::kDataVazia;
    // The order of these tests is the rule. Both flags off ends the matter whatever NROINST says,
    // then four instruction codes cancel the protest, then protest wins over negative listing if
    // both are "T". A combination that meets no test leaves the slip's initial type.
    if ((protestar == "F" || protestar.empty()) && (negativar == "F" || negativar.empty()))
        t.TipoProtesto = TTipoProtesto::tpNaoProtestar;
    else if (nroInst == 67 || nroInst == 68 || nroInst == 69 || nroInst == 94)
        t.TipoProtesto = TTipoProtesto::tpNaoProtestar;
    else if (protestar == "T") t.TipoProtesto = TTipoProtesto::tpProtestar;
    else if (negativar == "T" || nroInst == 66 || nroInst == 93) t.TipoProtesto = TTipoProtesto::tpNegativar;
    // Depends only on the account's days and not on the type chosen above.
    t.DataNegativacao =
        Int(banco, "DIASNEGATIVAR") >= 1 ? MaisDias(vencto, Int(banco, "DIASNEGATIVAR")) : boleto::kDataVazia;
    t.PercDescontoDupl = Cur(receber, "PERCDESCONTODUPL") > Currency() ? Cur(receber, "PERCDESCONTODUPL") : Currency();
    t.ValorDescontoDupl = Cur(receber, "VALDESCONTO_DUPL");
    const std::int32_t diasDevol = Int(banco, "DIASDEVOL");
    // Bank 104 needs a number of days for the write-off when there is no protest. Visualizar meets
    // this exception while filling its trial slip, before a number has been taken.
    if (t.TipoProtesto == TTipoProtesto::tpNaoProtestar && diasDevol == 0 && nroBanco == 104)
        throw platform::Exception("[AVISO] Banco CEF: Informe os dias devolução para boletos sem protesto");
    // The write-off date applies to slips without protest, and for bank 104 also to those going to
    // negative listing. With 30 days, a slip due on 10 March gets 9 April. This has to follow the
    // choice of TipoProtesto.
    t.DataBaixa = diasDevol >= 1 && (t.TipoProtesto == TTipoProtesto::tpNaoProtestar ||
                                     (nroBanco == 104 && t.TipoProtesto == TTipoProtesto::tpNegativar))
                      ? MaisDias(vencto, diasDevol)
                      : boleto::kDataVazia;
    const std::int32_t posicoes = Int(banco, "POSICOES");
    // The account's own days come first. Without them some banks start interest one day after the
    // due date, two of them only in the 240-position layout, and the others on the due date
    // itself.
    if (Int(banco, "NRODIASJUROS") >= 1) t.DataMoraJuros = MaisDias(vencto, Int(banco, "NRODIASJUROS"));
    else if ((nroBanco == 756 && posicoes == 240) || nroBanco == 422 || nroBanco == 104 ||
             (nroBanco == 41 && posicoes == 240))
        t.DataMoraJuros = MaisDias(vencto, 1);
    else t.DataMoraJuros = vencto;
}

// Fine, interest, value, the customer code and the account's agreement and operation.
void TPreenchimento::JurosEMulta(TkwTitulo& t) {
    using boleto::TTipoJuros;
    t.PercMultaAtraso = Cur(banco, "PERCMULTAATRASO");
    // The exemption needs both the profile and an explicit "F" on the customer. It clears the fine
    // assigned just above and leaves TipoJuros at its initial value.
    if (dados.EmpresaSelecionada("PerfilIsentarJurosMulta") && Txt(receber, "COBRARJUROSMULTA") == "F") {
        t.ValorMoraJuros = Currency();
        t.PercMultaAtraso = Currency();
    } else if (Int(banco, "CODMORA") == 1) {
        // With CODMORA 1 the percentage itself is passed on, not an amount, and TipoJuros tells
        // the reader of the slip which of the two it holds.
        t.TipoJuros = TTipoJuros::tiPercentualJuros;
        t.ValorMoraJuros = Cur(banco, "PERCMULTAMES");
    } else {
        t.TipoJuros = TTipoJuros::tiValorJuros;
        // Interest per day as an amount. VALOR 900.00 at 3 percent a month gives 2700 / 30 / 100 =
        // 0.90. For bank 748 the rate is already per day, so only the division by 100 remains and
        // the same figures give 27.00.
        const Currency base = Cur(receber, "VALOR") * Cur(banco, "PERCMULTAMES");
        t.ValorMoraJuros =
            nroBanco == 748 ? base / Currency::parse("100") : base / Currency::parse("30") / Currency::parse("100");
    }
    // The original amount wins when there is one. This is why RecalcularVencido has to add its
    // charges to VALORORIGINAL as well as to VALOR.
    t.ValorDocumento =
        Centavos(Cur(receber, "VALORORIGINAL") > Currency() ? Cur(receber, "VALORORIGINAL") : Cur(receber, "VALOR"));
    t.ValorAbatimento = Cur(receber, "VALDESCONTOABAT");
    const std::int32_t codCliente = Int(receber, "CODCLIENTE");
    if (dados.EmpresaSelecionada("PerfilCodClienteNroLancto")) t.CodCliente = Int(receber, "NROLANCTO");
    else if (dados.EmpresaSelecionada("PerfilCodClienteZero")) t.CodCliente = 0;
    else t.CodCliente = std::to_string(codCliente).size() < 6 ? codCliente : 0;
    t.Convenio() = Txt(banco, "CONVENIO");
    t.Compl_Conv() = Txt(banco, "COMPL_CONVENIO");
    t.Convenio_Lider() = Txt(banco, "CONVENIO_LIDER");
    // A null instruction leaves OcorrenciaOriginal as it was instead of writing an empty text over
    // it.
    if (!receber.FieldByName("NROINST").IsNull()) t.OcorrenciaOriginal = Txt(receber, "NROINST");
    // The value is narrowed to eight bits, so OPERACAO_BANC must lie between 0 and 255.
    t.SetOperacao(static_cast<std::uint8_t>(Int(banco, "OPERACAO_BANC")));
    t.AceiteDocumento = Txt(banco, "ACEITE") == "T" ? boleto::TAceiteDocumento::adSim : boleto::TAceiteDocumento::adNao;
}

// Chooses the two instruction codes sent to the bank. Most banks take those of the account as they
// are; banks 341 and 41 have conditions of their own.
void TPreenchimento::CodigosInstrucao(TkwTitulo& t) {
    const std::int32_t instr1 = Int(banco, "INSTRUCAO1"), instr2 = Int(banco, "INSTRUCAO2");
    const std::int32_t banrisul18 = dados.EmpresaSelecionada("PerfilBanrisulSemInstrucao18") ? 0 : 18;
    if (nroBanco == 341) {
        // For bank 341 the account's codes are sent only under the profile. Without it both are 0,
        // even if the account has them filled in.
        const bool itau = dados.EmpresaSelecionada("PerfilInstrucoesItau");
        t.Instrucao1 = itau ? instr1 : 0;
        t.Instrucao2 = itau ? instr2 : 0;
    } else if (nroBanco == 41) {
        const bool protestar = Txt(receber, "PROTESTAR") == "T";
        const bool cobrar = Txt(receber, "COBRARJUROSMULTA") == "T";
        // For bank 41, protest with interest gives 18 and the account's second code. Protest
        // alone, or a first code of 15, gives the account's two codes. Everything else gives 18
        // and 0. The profile turns each 18 into 0.
        if (protestar && cobrar) {
            t.Instrucao1 = banrisul18;
            t.Instrucao2 = instr2;
        } else if (protestar || instr1 == 15) {
            t.Instrucao1 = instr1;
            t.Instrucao2 = instr2;
        } else {
            t.Instrucao1 = banrisul18;
            t.Instrucao2 = 0;
        }
    } else {
        t.Instrucao1 = instr1;
        t.Instrucao2 = instr2;
    }
    // Any text other than exactly "SIGCB", an empty one included, selects the SICOB layout.
    t.TipoLayout = Txt(banco, "TIPO_LAYOUT") == "SIGCB" ? boleto::TTipoLayout::tlSIGCB : boleto::TTipoLayout::tlSICOB;
}

void TPreenchimento::SacadorAvalista(TkwTitulo& t) {
    using boleto::TTipoInscricao;
    auto& ced = t.Cedente();
    auto& sav = t.SacadorAvalista();
    sav.TipoInscricao = TTipoInscricao::tiNenhum;
    // The beneficiary moves to the guarantor field and its own name becomes a pointer to it, so
    // the copy must be made before the name is replaced. The name on the bank account stays the
    // real one.
    if (Txt(banco, "EXIBEBENPAG") == "T" && emBoleto) {
        sav.Nome = ced.Nome;
        sav.NumeroCPFCGC = ced.NumeroCPFCGC;
        ced.Nome = "Vide campo pagador avalista abaixo";
    } else if (!Txt(banco, "NOME_SACADOR").empty()) {
        sav.TipoInscricao = TTipoInscricao::tiPessoaJuridica;
        sav.Nome = Txt(banco, "NOME_SACADOR");
        sav.NumeroCPFCGC = quenzo::SomenteNumeros(Txt(banco, "CNPJ_SACADOR"));
    } else {
        sav.Nome.clear();
        sav.NumeroCPFCGC.clear();
    }
    // The address is emptied first because only the complementary data supply one for the
    // guarantor.
    sav.Endereco().Rua.clear();
    sav.Endereco().Cidade.clear();
    sav.Endereco().CEP = "";
    sav.Endereco().Estado = "";
    // Complementary data override whichever branch was taken above, and replace name, document and
    // type along with the address.
    if (complementares) {
        sav.Nome = Txt(banco, "NOME_SACADOR");
        sav.NumeroCPFCGC = Txt(banco, "CNPJ_SACADOR");
        EnderecoComplementar(sav.Endereco(), "SACADOR");
        sav.TipoInscricao = TTipoInscricao::tiPessoaJuridica;
    }
    // A CEDENTE text on the account has the last word on the beneficiary's name, even over the
    // pointer text, and drops its document number. The column is tested directly because
    // complementares is also false for a marked account when no slip is being made.
    if (!Txt(banco, "CEDENTE").empty() && Txt(banco, "DADOS_COMPLEMENTARES") != "T") {
        ced.ContaBancaria().NomeCliente = ced.Nome = Txt(banco, "CEDENTE");
        ced.NumeroCPFCGC.clear();
    }
}

// The receivable's discount; a customer of a chain without one of its own takes the chain's, kept on
// the receivable.
void TPreenchimento::Desconto(TkwTitulo& t) {
    Date dataDesconto = vencto;
    Currency valorDesconto;
    // The profile only comes into play when the receivable has no discount of its own. Otherwise
    // the stored value and date are used as they are.
    if (dados.EmpresaSelecionada("PerfilDescontoRedeCliente") && Cur(receber, "VALDESCONTO_DUPL") <= Currency()) {
        DataSet aux(dados.DataBase, dados.Transaction);
        // The customer's percentage goes before the chain's, and the left join keeps customers
        // that belong to no chain. With 5 percent, a VALOR of 200.00 gives a discount of 10.00.
        Abrir(aux,
              "SELECT CASE WHEN CL.PERCDESCONTODUPL > 0 THEN CL.PERCDESCONTODUPL ELSE RE.PERCDESCONTODUPL END "
              "PERCDESCONTODUPL FROM CLIENTES CL LEFT JOIN REDES RE ON CL.CODREDE = RE.CODREDE "
              "WHERE CL.CODCLIENTE = :COD",
              "COD", Int(receber, "CODCLIENTE"));
        const Currency perc = Cur(aux, "PERCDESCONTODUPL");
        if (perc > Currency()) {
            valorDesconto = perc * Cur(receber, "VALOR") / Currency::parse("100");
            // Filling a slip can therefore write to the table. The update runs in the transaction
            // of TDadosAux and lasts only if the caller commits it. The open receivable row is not
            // changed, so a second filling works the discount out again.
            Query upd(dados.DataBase, dados.Transaction);
            upd.setSql(
                "UPDATE CONTASRECEBER SET DATADESCONTO = :DATADESCONTO, VALDESCONTO_DUPL = :VALDESCONTO_DUPL "
                "WHERE NROLANCTO = :NROLANCTO");
            upd.set("DATADESCONTO", vencto).set("VALDESCONTO_DUPL", valorDesconto);
            upd.set("NROLANCTO", Int(receber, "NROLANCTO"));
            upd.execute();
        }
    } else {
        const Date d = receber.FieldByName("DATADESCONTO").AsDate();
        // A receivable with a discount but no date for it keeps the due date as the last day to
        // use it.
        if (boleto::DataDefinida(d)) dataDesconto = d;
        valorDesconto = Cur(receber, "VALDESCONTO_DUPL");
    }
    // Value and date go together: without a positive discount both are set to their empty values,
    // so no date remains for a discount that does not exist.
    if (valorDesconto > Currency()) {
        t.DataDesconto = dataDesconto;
        t.ValorDesconto = valorDesconto;
    } else {
        t.DataDesconto = boleto::kDataVazia;
        t.ValorDesconto = Currency();
    }
}

// What an earlier registration at the bank gave the receivable, and the file layout of the account.
void TPreenchimento::Integracao(TkwTitulo& t) {
    t.NossoNumero_Integracao() = Txt(receber, "NOSSONUMERO_INTEGRACAO");
    t.LinhaDig_Integracao() = Txt(receber, "LINHADIG_INTEGRACAO");
    t.CodBarras_Integracao() = Txt(receber, "CODBARRAS_INTEGRACAO");
    // Only 240 positions select CNAB240; any other value, 0 included, means CNAB400.
    t.LayoutArquivo =
        Int(banco, "POSICOES") == 240 ? boleto::TLayoutArquivo::laCNAB240 : boleto::TLayoutArquivo::laCNAB400;
}

}  // namespace

// Returns a new slip owned by the caller. It reads the current rows of both datasets and moves
// neither, so the caller must have placed them. It can throw, as for bank 104 without write-off
// days, and it can store a discount through Desconto.
std::unique_ptr<TkwTitulo> PreencherBoleto(quenzo::TDadosAux& pDados, DataSet& pDSBoleto, DataSet& pDSBanco,
                                           const std::string& pCodCedente, const std::string& pLocalPagto,
                                           const std::string& pNossoNumero, const std::string& pNroDoc,
                                           const std::string& pOBSAux, bool pClienteEmite, bool pSoObsAux,
                                           std::int32_t /*pCodCondominio*/, bool pRecibo,
                                           const std::string& pDemonstrativo, const std::string& pImpressoraBoleto,
                                           bool pBoleto, const std::string& pProtestarEm) {
    auto t = std::make_unique<TkwTitulo>();
    TPreenchimento p(pDados, pDSBoleto, pDSBanco, pRecibo, pBoleto);
    p.Cedente(*t, pCodCedente);
    p.ContaEmissora(*t);
    p.Documento(*t, pClienteEmite);
    p.Instrucoes(*t, pOBSAux, pSoObsAux, pDemonstrativo);
    t->LocalPagamento() = pLocalPagto;
    p.Numeros(*t, pNroDoc);
    p.Sacado(*t, pNossoNumero);
    p.Prazos(*t);
    p.JurosEMulta(*t);
    p.CodigosInstrucao(*t);
    t->Impressora() = pImpressoraBoleto;
    // Has to follow Cedente and ContaEmissora, since it copies the finished beneficiary into the
    // guarantor before it renames it.
    p.SacadorAvalista(*t);
    p.Desconto(*t);
    t->BoletoFastReport = false;
    t->ProtestarEm() = pProtestarEm;
    t->EspecieDocumento = boleto::TEspecieDocumento::edDuplicataMercantil;
    t->ExibirCedenteInstr = false;
    p.Integracao(*t);
    return t;
}

// ===== TBoletoAux =====

TBoletoAux::TBoletoAux(platform::db::Database& pDataBase, const std::string& pImpressoraBoleto)
    : DataBase(pDataBase), Transacao(pDataBase), qwImpressoraBoleto(pImpressoraBoleto) {
    // The transaction is started first because TDadosAux is built on it and works through it.
    Transacao.start();
    qwDadosAux = std::make_unique<quenzo::TDadosAux>(DataBase, Transacao);
}

TBoletoAux::~TBoletoAux() {
    // TDadosAux works on Transacao, so it goes before the transaction is ended. What was not
    // committed by then is rolled back, and an exception must not leave a destructor.
    qwDadosAux.reset();
    try {
        if (Transacao.active()) Transacao.rollback();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the connection may be gone already
    }
}

// Leaves the transaction active in every case, so callers can go on with their queries. If none is
// active there is nothing to confirm, whatever pConfirmar says, and a new one is started. The
// retaining forms end the work done so far without closing the transaction.
void TBoletoAux::ConcluirTransacao(bool pConfirmar) {
    if (!Transacao.active()) {
        Transacao.start();
        return;
    }
    if (pConfirmar) Transacao.commitRetaining();
    else Transacao.rollbackRetaining();
}

// Makes the taking of numbers sequential: another transaction cannot update the same row until
// this one ends. ProximoNossoNumero must call it before it reads PROXNOSSONUMERO, or two callers
// could read the same number.
void TBoletoAux::IniciarControleBancos() {
    // An update of the row takes its lock for the transaction; a missing row is created first.
    Query q(DataBase, Transacao);
    q.setSql("UPDATE CONTROLE_BANCOS SET CODIGO = CODIGO WHERE CODIGO = 1");
    if (q.execute() == 0) {
        q.setSql("INSERT INTO CONTROLE_BANCOS (CODIGO) VALUES (1)");
        q.execute();
    }
}

void TBoletoAux::FinalizarControleBancos() {}  // the lock lasts until the transaction ends

// The digit covers more than the number: agency, agency digit and beneficiary code, filled with
// zeros to 4, 2 and 5 characters, come before it. With the 8 characters of pNumero that makes 19
// digits for columns within those widths.
std::string TBoletoAux::DigitoSicredi(std::int16_t pCodBanco, const std::string& pNumero) {
    Query q(DataBase, Transacao);
    q.setSql("SELECT AGENCIA, DIGAGENCIA, CODCEDENTE FROM BANCOS WHERE CODBANCO = :COD");
    q.set("COD", std::int32_t{pCodBanco});
    q.open();
    const std::string texto = quenzo::PreencherTexto(q.field("AGENCIA").asString(), 4, true, '0') +
                              quenzo::PreencherTexto(q.field("DIGAGENCIA").asString(), 2, true, '0') +
                              quenzo::PreencherTexto(q.field("CODCEDENTE").asString(), 5, true, '0') + pNumero;
    // checkDigit is given digits only. A letter or a separator in one of the columns is reported
    // here with the whole text, which shows where it came from.
    if (texto.find_first_not_of("0123456789") != std::string::npos)
        throw platform::Exception("'" + texto + "' não é um número válido");
    return platform::checkDigit(texto, {});
}

// Returns the number to use now and stores the one after it. On success it commits, so a failure
// later in the slip leaves a gap in the sequence and does not give the number out again.
std::string TBoletoAux::ProximoNossoNumero(std::int16_t pCodBanco) {
    // The lock comes before the read of the account, so the value read below is not being advanced
    // by another caller at the same time.
    IniciarControleBancos();
    DataSet banco(DataBase, Transacao, "TbBancosAux");
    Abrir(banco,
          "SELECT CODBANCO, PROXNOSSONUMERO, NROBANCO, CARTEIRA, CODCEDENTE, NROBANCOBOLETO, DESCRICAO, "
          "PREFIXOCOOPER, CONVENIO, MODELO_COMUNICACAO FROM BANCOS WHERE CODBANCO = :COD",
          "COD", pCodBanco);
    const std::int32_t nroBanco = Int(banco, "NROBANCO");
    std::int32_t prefixo = Int(banco, "PREFIXOCOOPER");
    // An unset prefix becomes 908. The limit of 999 keeps it within the three positions it has in
    // the lead for bank 1.
    if (prefixo <= 0) prefixo = 908;
    if (prefixo > 999) throw platform::Exception("Prefixo da cooperativa inválido!");
    // A positive AnoNumeracao takes the place of the current year; 2024 gives "24". The year
    // starts the number for some banks, so a new one restarts their sequence.
    const std::string yy = Formatar((AnoNumeracao > 0 ? AnoNumeracao : AnoAtual()) % 100, 2);
    const std::string prox = Txt(banco, "PROXNOSSONUMERO");
    const std::int32_t bancoBoleto = Int(banco, "NROBANCOBOLETO");
    std::string atual;
    if (nroBanco == 748 && (prox.empty() || prox.substr(0, 2) != yy)) {
        // Bank 748 starts a sequence when nothing is stored or the stored number has another year:
        // for year 24 that is "24200001" followed by its check digit.
        atual = yy + "200001" + DigitoSicredi(pCodBanco, yy + "200001");
    } else if (nroBanco == 756 && bancoBoleto == 237 &&
               !Contem(platform::text::upper(Txt(banco, "DESCRICAO")), "VORTELMA") &&
               (prox.empty() || prox.rfind(yy + std::to_string(prefixo), 0) != 0)) {
        // The year and prefix lead the number; a prefix below 100 gives a shorter lead.
        atual = yy + std::to_string(prefixo) + "000000";
    } else if (nroBanco == 756 && bancoBoleto == 1 &&
               (prox.empty() || prox.substr(0, 10) != Formatar(Int(banco, "CONVENIO"), 7) + Formatar(prefixo, 3))) {
        // The lead is the agreement in 7 digits and the prefix in 3. Agreement 1234567 with prefix
        // 908 gives "12345679080000001", and a stored number with the same first ten characters is
        // continued instead.
        atual = Formatar(Int(banco, "CONVENIO"), 7) + Formatar(prefixo, 3) + "0000001";
    } else if (nroBanco != 748 && nroBanco != 756 && qwDadosAux->qwCodVendedor_Int > 0) {
        // Reached when a seller is logged in. Only bank 237 has a range per seller, so any other
        // bank is refused here.
        if (nroBanco != 237) throw platform::Exception("Banco não homologado para impressão no Sistema de Vendas!");
        const std::string raiz = Formatar(qwDadosAux->qwCodVendedor_Int, 3) + yy;
        // Seller 7 in year 24 has the root "00724" and so the range 72400000 to 72499999. The
        // conversion drops the leading zeros, and the query compares as numbers for the same
        // reason.
        const std::int64_t baixo = std::stoll(raiz + "00000"), alto = std::stoll(raiz + "99999");
        Query q(DataBase, Transacao);
        q.setSql(
            "SELECT COUNT(*) AS N FROM BANCOS WHERE CODBANCO = :COD AND CAST(PROXNOSSONUMERO AS BIGINT) >= :BAIXO "
            "AND CAST(PROXNOSSONUMERO AS BIGINT) <= :ALTO");
        q.set("COD", std::int32_t{pCodBanco}).set("BAIXO", baixo).set("ALTO", alto);
        q.open();
        // The count only tells whether this account's stored number lies in the seller's range. If
        // so it is continued; if not, the seller starts at the lowest value plus one, 72400001 in
        // the example.
        atual = q.field("N").asInt() > 0 ? prox : std::to_string(baixo + 1);
    } else {
        atual = prox;
    }
    std::string proximo;
    try {
        if (nroBanco == 748) {
            // The parts read below reach up to the eighth character, so a shorter number is
            // refused before substr could fail.
            if (atual.size() < 8) throw platform::Exception("'" + atual + "' não é um nosso número válido");
            // The five-digit sequence carries into the third character: after "24299999" comes
            // "24300001", starting at 1 and not at 0. In the other case "24200001" becomes
            // "24200002". The old check digit, in ninth place, is left out of both.
            if (atual.substr(3, 5) == "99999")
                proximo = atual.substr(0, 2) + std::to_string(std::stoi(atual.substr(2, 1)) + 1) + "00001";
            else proximo = atual.substr(0, 3) + Formatar(std::stoi(atual.substr(3, 5)) + 1, 5);
            // The check digit depends on the whole number, so it is worked out again for the new
            // one.
            proximo += DigitoSicredi(pCodBanco, proximo);
        } else {
            std::size_t usados = 0;
            // stoll stops at the first character that is not a digit, so "123A" would pass as 123.
            // Comparing the count of characters used with the length catches that; an empty text
            // makes stoll throw, and the handler below wraps it.
            const std::int64_t n = std::stoll(atual, &usados);
            if (usados != atual.size() || n < 0)
                throw platform::Exception("'" + atual + "' não é um nosso número válido");
            proximo = std::to_string(n + 1);
        }
        banco.Edit();
        banco.FieldByName("PROXNOSSONUMERO").SetAsString(proximo);
        banco.Post();
        // Accounts of the same bank and beneficiary code share one sequence under this profile.
        // They all receive the new value in the same transaction, so none of them hands out a
        // number already used.
        if (qwDadosAux->EmpresaSelecionada("PerfilNossoNumeroCompartilhado")) {
            Query q(DataBase, Transacao);
            q.setSql(
                "UPDATE BANCOS SET PROXNOSSONUMERO = :PROX WHERE NROBANCO = :NRO AND CODCEDENTE = :CED "
                "AND CODBANCO <> :COD");
            q.set("PROX", proximo).set("NRO", nroBanco).set("CED", Txt(banco, "CODCEDENTE"));
            q.set("COD", std::int32_t{pCodBanco});
            q.execute();
        }
    } catch (const std::exception& e) { throw platform::Exception(std::string("ERRO!!! ") + e.what()); }
    FinalizarControleBancos();
    // The commit stores the next number and, by ending the transaction's work, releases the lock
    // taken at the start.
    ConcluirTransacao(true);
    return atual;
}

void TBoletoAux::GravarNossoNumero(std::int16_t pCodBanco, std::int32_t pNroLancto, const std::string& pValor,
                                   const std::string& pCodigoBarras, const std::string& pLinhaDigitavel) {
    Query q(DataBase, Transacao);
    // An empty number is not tested, since several receivables may have none. The receivable
    // itself is left out of the count, so storing its own number again is no duplicate.
    if (!pValor.empty()) {
        q.setSql(
            "SELECT COUNT(*) AS N FROM CONTASRECEBER WHERE NOSSONUMERO = CAST(:NOSSO AS VARCHAR(255)) "
            "AND CODBANCO = :COD AND NROLANCTO <> :NRO");
        q.set("NOSSO", pValor).set("COD", std::int32_t{pCodBanco}).set("NRO", pNroLancto);
        q.open();
        const bool duplicado = q.field("N").asInt() > 0;
        q.close();
        if (duplicado) {
            // The rollback undoes what was done since the last commit. The next number stored by
            // ProximoNossoNumero was committed before and stays advanced.
            ConcluirTransacao(false);
            throw platform::Exception("Nosso número " + pValor +
                                      " duplicado, todos os boletos impressos foram ignorados!!!");
        }
    }
    // Without a bar code the stored bar code and line are left alone, and not emptied.
    if (pCodigoBarras.empty()) {
        q.setSql("UPDATE CONTASRECEBER SET NOSSONUMERO = :NOSSO, ENVIAREMAIL = 'N' WHERE NROLANCTO = :NRO");
    } else {
        q.setSql(
            "UPDATE CONTASRECEBER SET NOSSONUMERO = :NOSSO, ENVIAREMAIL = 'N', BOLETO_CODBARRAS = :BARRAS, "
            "BOLETO_LINHADIG = :LINHA WHERE NROLANCTO = :NRO");
        q.set("BARRAS", quenzo::SomenteNumeros(pCodigoBarras)).set("LINHA", quenzo::SomenteNumeros(pLinhaDigitavel));
    }
    q.set("NOSSO", pValor).set("NRO", pNroLancto);
    q.execute();
    ConcluirTransacao(true);
}

// The column names chosen here are the ones PreencherBoleto and Visualizar read, so an alias
// cannot be renamed in one place only. pFiltro is SQL text that continues the where clause and
// must use the aliases of this query.
void TBoletoAux::Pesquisar(DataSet& QryBoletos, const std::string& pFiltro) {
    auto& d = *qwDadosAux;
    std::string sql =
        "select CR.NROLANCTO, CR.DATAVENCTO,  CR.NOSSONUMERO, CR.NRODOCUMENTO, CR.NROPARC, CR.DATAEMISSAO, CR.VALOR, ";
    sql += d.EmpresaSelecionada("PerfilClienteComCodigo") ? "CL.CODCLIENTE ||' - '|| CL.NOME CLIENTE, "
                                                          : "CL.NOME CLIENTE, ";
    // A collection address replaces the main one as a block: street, number, box, postal code,
    // district and city all depend on ENDERECOCOB, so the two are not mixed. The complement
    // depends on its own column. OBS is emptied when the receivable replaces others.
    sql +=
        "CL.CNPJ, CL.IE, CL.PESSOA, "
        "case when coalesce(CL.ENDERECOCOB, '') <> '' then CL.ENDERECOCOB else CL.ENDERECO end ENDERECO, "
        "B.DESCRICAO BAIRRO, case when coalesce(CL.ENDERECOCOB, '') <> '' then CL.CEPCOB else CL.CEP end CEP, "
        "CI.CIDADE, CI.UF, "
        "case when (select count(*) from CONTASRECEBER CR1  "
        " where CR1.NROLANCTO_SUBST = CR.NROLANCTO) > 0 then '' else CR.OBS end OBS, "
        "CR.CODCLIENTE, CR.CODBANCO, "
        "case   when CP.PROTESTAR = 'T' then CP.PROTESTAR   else CL.PROTESTAR end PROTESTAR, "
        "CR.VALDESCONTOABAT, CR.VALORORIGINAL, "
        "case when coalesce(CL.ENDERECOCOB, '') <> '' then CL.NUMEROCOB  else CL.NUMERO end NUMERO, "
        "P.DESCRICAO PORTADOR, "
        "case when coalesce(CL.COMPLEMENTOCOB, '') <> '' then CL.COMPLEMENTOCOB else CL.COMPLEMENTO end COMPLEMENTO, "
        "case when coalesce(CL.ENDERECOCOB, '') <> '' then CL.CAIXAPOSTALCOB else CL.CAIXAPOSTAL end CAIXAPOSTAL, "
        "CAST(0 as Integer) CODCONDOMINIO, cast('01.01.2012' as date) COMPT, "
        " CR.NROVENDA, CR.CODEMPRESA, CR.DATADESCONTO, CR.VALDESCONTO_DUPL, 'F' Selecionado, CR.VALOUTROSACRESC, "
        " case when coalesce(CL.EMAIL_CONTATO, '') <> '' then CL.EMAIL_CONTATO else CL.EMAIL end EMAIL, CL.NEGATIVAR, ";
    sql += d.EmpresaSelecionada("PerfilVendedorNoBoleto") ? "VE.CODVENDEDOR ||' - '||VE.NOME VENDEDOR "
                                                          : "VE.NOME VENDEDOR ";
    // NROINST is the constant 1 here, so the special instruction codes in TPreenchimento::Prazos
    // do not apply to rows from this query.
    sql +=
        " , BN.CODAG_FINAN, CR.NOSSONUMERO_INTEGRACAO, CR.LINHADIG_INTEGRACAO, CR.CODBARRAS_INTEGRACAO, 1 NROINST, "
        "CR.PERCDESCONTODUPL, CR.VALDESPESAS, CL.INSTRUCOES_BOLETO, CL.COBRARJUROSMULTA "
        "from CONTASRECEBER CR  left join (  select CL.*, "
        "  (select first 1 CC.EMAIL from CLIENTES_CONTATOS CC "
        "   where CC.CODCLIENTE = CL.CODCLIENTE and CC.CONT_FIN = 'T') EMAIL_CONTATO "
        " from CLIENTES CL ) CL on CR.CODCLIENTE = CL.CODCLIENTE "
        "left join BAIRROS B on case when coalesce(CL.ENDERECOCOB, '') <> '' then CL.CODBAIRROCOB else CL.CODBAIRRO end = B.CODBAIRRO "
        "left join CIDADES CI on case when coalesce(CL.ENDERECOCOB, '') <> '' then CL.CODCIDADECOB else CL.CODCIDADE end = CI.CODCIDADE "
        "left join PORTADORES P on CR.CODPORTADOR = P.CODPORTADOR "
        "left join VENDEDORES VE on CR.CODVENDEDOR = VE.CODVENDEDOR "
        "left join BANCOS BN on BN.CODBANCO = CR.CODBANCO "
        "left join CLI_PROTESTAR_NEGATIVAR CP on CP.CODCLIENTE = CR.CODCLIENTE and CP.CODBANCO = CR.CODBANCO ";
    // The shipment tables are joined only when the filter mentions them, in upper or lower case.
    // An inner join made every time would drop receivables that have no shipment.
    if (Contem(platform::text::upper(pFiltro), "RR.NROROMANEIO"))
        sql += "join pedidos PE on CR.nrovenda = PE.NROVENDA join ROMANEIO_PED_DST RR on PE.NROPEDIDO = RR.NROPEDIDO ";
    // Only receivables with a document and an instalment number above zero, in situation A or R,
    // can get a slip. A null counts as zero or empty and is left out.
    sql +=
        "where CR.NROLANCTO is not null  and coalesce(CR.NRODOCUMENTO, 0) > 0 and coalesce(CR.NROPARC, 0) > 0 "
        "and coalesce(CR.SITUACAO, '') in ('A', 'R') ";
    sql += kVendaEmCobranca;
    sql += pFiltro;
    sql += " order by CR.NRODOCUMENTO, CR.NROPARC, CR.NROLANCTO";
    QryBoletos.Close();
    QryBoletos.SetSql(sql);
    // Write-back is off because the joined and computed columns belong to no single table.
    // Visualizar and RecalcularVencido still edit rows of such a set to change what the slip
    // shows.
    QryBoletos.SetWriteBack(false);
    QryBoletos.Open();
}

namespace {

// What depends on the bank and is passed to PreencherBoleto: the beneficiary code cut to the
// bank's form, and the text for the place of payment.
struct TBancoLocal {
    std::string codCedente;
    std::string local;
};

TBancoLocal CedenteELocal(quenzo::TDadosAux& d, std::int32_t nroBanco, const std::string& codCedente) {
    // "1234567890" without its last 2 characters gives "12345678". A code no longer than the part
    // to be dropped gives an empty text.
    const auto semUltimos = [&](std::size_t n) {
        return codCedente.size() > n ? codCedente.substr(0, codCedente.size() - n) : std::string();
    };
    switch (nroBanco) {
        case 41: return {semUltimos(2), "PAGÁVEL PREFERENCIALMENTE NA REDE INTEGRADA BANRISUL"};
        case 748: return {codCedente.substr(0, 5), "PAGÁVEL PREFERENCIALMENTE NAS COOPERATIVAS DE CRÉDITO DO SICREDI"};
        case 1: return {codCedente, "PAGÁVEL EM QUALQUER BANCO."};
        case 237: return {codCedente, "Pagável preferencialmente na Rede Bradesco ou Bradesco Expresso"};
        case 85: return {codCedente, "PAGÁVEL PREFERENCIALMENTE NAS COOPERATIVAS DO SISTEMA AILOS"};
        case 104: return {codCedente, "EM TODA A REDE BANCÁRIA E SEUS CORRESPONDENTES ATÉ O VALOR LIMITE"};
        case 422: return {codCedente, "Pagável em qualquer Banco do sistema de compensação"};
        case 756: return {codCedente, "PAGÁVEL PREFERENCIALMENTE NO SICOOB"};
        default: break;
    }
    // Bank 341 stands outside the switch because its text depends on the profile. Without the
    // profile it takes the general text, like the banks not listed.
    if (nroBanco == 341 && d.EmpresaSelecionada("PerfilLocalPagamentoItau"))
        return {codCedente, "ATÉ O VENCIMENTO, PREFERENCIALMENTE NO ITAÚ E APÓS VENCIMENTO, SOMENTE NO ITAÚ"};
    return {codCedente, "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"};
}

}  // namespace

namespace {

// The due date of a slip recalculated after its own: the one asked for, or today when none is (the
// platform's zero day or the callers' empty one).
Date NovoVencimento(Date pDataVencto, Date pHoje) {
    return pDataVencto > boleto::kDataVazia && pDataVencto != Date{} ? pDataVencto : pHoje;
}

// The bank's 47 digits in the printed form of the line.
std::string LinhaImpressa(const std::string& d) {
    // The groups have 5, 5, 5, 6, 5, 6, 1 and 14 digits, 47 together. A text of another length is
    // returned as it came, which also keeps the substr calls within range.
    if (d.size() != 47) return d;
    return d.substr(0, 5) + "." + d.substr(5, 5) + " " + d.substr(10, 5) + "." + d.substr(15, 6) + " " +
           d.substr(21, 5) + "." + d.substr(26, 6) + " " + d.substr(32, 1) + " " + d.substr(33);
}

}  // namespace

// Sends the slip to the bank and brings the bank's numbers back to it. pNossoNumero must be the
// number without what the slip adds, as Visualizar prepares it. A refusal is thrown, but only
// after the attempt was committed.
void TBoletoAux::RegistrarOnline(TkwTitulo& pTitulo, std::int32_t pNroBanco, std::int32_t pNroLancto,
                                 const std::string& pNossoNumero) {
    // The account's credentials were checked before the number was taken (ConferirRegistroAPI).
    const TInformacoesBanco info = CarregarConfigBancoAPI(DataBase, Transacao, pNroBanco);
    auto componente = CriarBoletoAPI(pTitulo, pNossoNumero, info, EnderecosBancos, true);
    const TRegistroBanco r = RegistrarBoletoAPI(DataBase, Transacao, *componente, pNroLancto, qwDadosAux->Hoje());
    // The attempt's log and the bank's answer persist whatever comes next: a registered slip must
    // never be sent again, a refused one stays retriable.
    ConcluirTransacao(true);
    // Comes after the commit on purpose: the caller answers this exception with a rollback, which
    // would otherwise erase the record of the attempt.
    if (!r.Registrado) throw platform::Exception("Boleto não registrado pelo banco: " + r.Falha);
    pTitulo.TxId() = r.TXID;
    pTitulo.PixQRCode() = r.EMV;
    // The bank's number, bar code and line are taken over only if both codes came back; otherwise
    // the slip keeps its own. The table stores the line as received, while the slip gets it in
    // printed form.
    if (!r.CodBarras.empty() && !r.LinhaDig.empty()) {
        pTitulo.NossoNumero_Integracao() = r.NossoNumero;
        pTitulo.CodBarras_Integracao() = r.CodBarras;
        pTitulo.LinhaDig_Integracao() = LinhaImpressa(r.LinhaDig);
        Query q(DataBase, Transacao);
        q.setSql(
            "UPDATE CONTASRECEBER SET BOLETO_CODBARRAS = :BARRAS, BOLETO_LINHADIG = :LINHA WHERE NROLANCTO = :NRO");
        q.set("BARRAS", r.CodBarras).set("LINHA", r.LinhaDig).set("NRO", pNroLancto);
        q.execute();
        ConcluirTransacao(true);
    }
}

// Adds fine and interest to an overdue receivable, changes its row and appends the original terms
// to pNota. The text returned is for the internal remarks. Visualizar must fill the final slip
// after this call, since the slip reads the changed row.
std::string TBoletoAux::RecalcularVencido(DataSet& CDSCRec, std::int16_t pCodBanco, std::int32_t pNroBanco,
                                          Date pDataVencto, bool pCobrarDespesasNosjuros, std::string& pNota) {
    auto& d = *qwDadosAux;
    const Date hoje = d.Hoje();
    DataSet banco(DataBase, Transacao);
    Abrir(banco,
          "SELECT PERCMULTAMES, PERCMULTAATRASO, CODMORA, POSICOES, NRODIASJUROS FROM BANCOS WHERE CODBANCO = :COD",
          "COD", pCodBanco);
    const Date vencto = CDSCRec.FieldByName("DATAVENCTO").AsDate();
    const Date novoVencto = NovoVencimento(pDataVencto, hoje);
    // Days run from the old due date to today, even if the new due date is later. The account's
    // days of grace are taken off: 12 days late with 5 of grace leaves 7, and less than zero
    // counts as none.
    std::int32_t dias = platform::daysBetween(vencto, hoje);
    if (Int(banco, "NRODIASJUROS") >= 1) dias -= Int(banco, "NRODIASJUROS");
    if (dias < 0) dias = 0;
    const double valor = Cur(CDSCRec, "VALOR").toDouble();
    const double percMes = Cur(banco, "PERCMULTAMES").toDouble();
    // The fine is a single charge on VALOR. Expenses enter the base of the interest only, and only
    // if the caller asks for it.
    const double multa = quenzo::ArredondarABNT(2, valor * (Cur(banco, "PERCMULTAATRASO").toDouble() / 100));
    const double base = pCobrarDespesasNosjuros ? valor + Cur(CDSCRec, "VALDESPESAS").toDouble() : valor;
    double juros = 0;
    if (d.EmpresaSelecionada("PerfilIsentarJurosMulta") && Txt(CDSCRec, "COBRARJUROSMULTA") == "F") {
        juros = 0;
    } else if (pNroBanco == 748 && Int(banco, "POSICOES") == 240) {
        // For bank 748 in the 240 layout the rate is monthly only with CODMORA 1. VALOR 1000.00 at
        // 3 gives 3000, divided by 30 gives 100, and over 100 for 10 days that is 10.00. Without
        // CODMORA 1 the rate is taken per day. Expenses do not count here.
        Currency porDia = Cur(CDSCRec, "VALOR") * Cur(banco, "PERCMULTAMES");  // four decimals kept
        if (Int(banco, "CODMORA") == 1) porDia = porDia / Currency::parse("30");
        juros = porDia.toDouble() / 100 * dias;
    } else if (pNroBanco == 748) {
        // In the other layout bank 748's rate is per day, so it is not divided by 30;
        // TPreenchimento::JurosEMulta treats it the same way.
        juros = base * percMes / 100 * dias;
    } else {
        // The monthly rate is spread over 30 days: 1000.00 at 3 percent for 10 days gives 1000 x
        // 0.1 / 100 x 10 = 10.00.
        juros = quenzo::ArredondarABNT(2, base * (percMes / 30) / 100 * dias);
    }
    // A receivable without an original amount is worth its amount: the charges are added to that,
    // not to zero.
    const Currency original =
        Cur(CDSCRec, "VALORORIGINAL") > Currency() ? Cur(CDSCRec, "VALORORIGINAL") : Cur(CDSCRec, "VALOR");
    const auto reais = [](double v) { return "R$" + platform::formatFloat("#,###,##0.00", v); };
    pNota += "\rBOLETO ORIGINAL vencido em " + platform::formatDateBR(vencto) + " no valor de " +
             reais(original.toDouble()) + "." + "\rNão receber após o vencimento.";
    // The charges go onto both amounts because the slip prints the original one when it is
    // positive. An original of 1000.00 with 10.00 of interest and 20.00 of fine becomes 1030.00.
    const double novoOriginal = quenzo::ArredondarABNT(2, original.toDouble() + juros + multa);
    CDSCRec.Edit();
    CDSCRec.FieldByName("VALORORIGINAL").SetAsCurrency(Currency::fromDouble(novoOriginal));
    CDSCRec.FieldByName("VALOR").SetAsCurrency(Currency::fromDouble(quenzo::ArredondarABNT(2, valor + juros + multa)));
    // With the new due date in the row, the next filling derives its protest, write-off and
    // interest dates from it. The old date was read above, before this change.
    CDSCRec.FieldByName("DATAVENCTO").SetAsDate(novoVencto);
    CDSCRec.Post();
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    char hora[8];
    std::strftime(hora, sizeof hora, "%H:%M", &local);
    return "Boleto atualizado enviado em " + platform::formatDateBR(hoje) + " as " + hora + " Valor " +
           reais(novoOriginal) + " - Vencimento " + platform::formatDateBR(novoVencto) + "\r";
}

// Issues or reprints the slip of every row. A row is first checked with a trial slip, then takes
// or reuses its number, is recalculated if overdue, filled again, stored and, where the account
// works online, registered. Each row's output replaces the one before, so the answer is that of
// the last row that produced one.
std::string TBoletoAux::Visualizar(DataSet& CDSCRec, bool pReimprIncrem, bool pCalcularJurosMulta, Date pDataVencto,
                                   bool /*pImprimeFrenteVerso*/, bool /*pImprimir*/, bool /*pVisualizar*/,
                                   bool pWebService, const std::string& pLocalNFEs, bool pGerarPDF,
                                   const std::string& /*pProtestarEm*/, bool pGerarJPG, bool pCobrarDespesasNosjuros) {
    std::string resultado;
    try {
        if (CDSCRec.IsEmpty()) throw platform::Exception("Não há contas selecionadas!");
        if (!Transacao.active()) Transacao.start();
        auto& d = *qwDadosAux;
        DataSet QryBanco(DataBase, Transacao, "QryBanco");
        Query q(DataBase, Transacao);
        const std::int32_t total = CDSCRec.RecordCount();
        for (CDSCRec.First(); !CDSCRec.Eof(); CDSCRec.Next()) {
            if (OnMovimentarProgressBar) OnMovimentarProgressBar(total, CDSCRec.RecNo());
            const auto codBanco = static_cast<std::int16_t>(Int(CDSCRec, "CODBANCO"));
            const std::int32_t nroLancto = Int(CDSCRec, "NROLANCTO");
            Abrir(QryBanco, "SELECT * FROM BANCOS WHERE CODBANCO = :COD", "COD", codBanco);
            const std::int32_t nroBanco = Int(QryBanco, "NROBANCO");
            const std::string protestarEm = Txt(QryBanco, "PROTESTAR_EM");
            // Online registration needs both the account's setting and the installed module; with
            // only one of them the slip is just produced.
            const bool online =
                Int(QryBanco, "MODELO_COMUNICACAO") == 1 && d.ModuloDisponivel("Boletos - Emissão Online");
            if (d.BancoHomologado(codBanco) < 1) throw platform::Exception("O banco informado não foi Homologado!");
            // This ends the whole run and not just the row. Pending work is rolled back, and the
            // answer is what earlier rows produced, or an empty text if there were none.
            if (Txt(QryBanco, "PROXNOSSONUMERO").empty() || (nroBanco == 341 && Txt(QryBanco, "CARTEIRA") == "112")) {
                ConcluirTransacao(false);
                return resultado;
            }
            const TBancoLocal bl = CedenteELocal(d, nroBanco, Txt(QryBanco, "CODCEDENTE"));
            const std::string portador = platform::text::upper(Txt(CDSCRec, "PORTADOR"));
            // Rows whose bearer is not a slip or collection bearer are skipped without an error,
            // so a run can end with an empty answer.
            if (!Contem(portador, "BOLETO") && !Contem(portador, "COBRANCA") && !Contem(portador, "COBRANÇA")) continue;

            // Document 1234, instalment 2 gives "001234-02". TPreenchimento::Numeros reads the
            // instalment back from the last two characters.
            std::string nroDoc = Formatar(Int(CDSCRec, "NRODOCUMENTO"), 6);
            bool semParcela = false;
            if (d.EmpresaSelecionada("PerfilDocumentoSemParcela")) {
                q.setSql("SELECT RAIZ FROM PERFIS_CNPJ_RAIZ WHERE PERFIL = 'PerfilDocumentoSemParcela'");
                const std::string cnpj = Txt(CDSCRec, "CNPJ");
                // The suffix is left out for customers whose CNPJ contains one of the listed
                // roots. Empty roots are passed over, because an empty text is found in every
                // CNPJ.
                for (auto& r : q.rows())
                    if (!r.field("RAIZ").asString().empty() && Contem(cnpj, r.field("RAIZ").asString()))
                        semParcela = true;
            }
            if (!semParcela) nroDoc += "-" + Formatar(Int(CDSCRec, "NROPARC"), 2);

            // Receivables this one replaces
            q.setSql(std::string("SELECT NROLANCTO, NRODOCUMENTO, NROPARC, DATAEMISSAO FROM CONTASRECEBER "
                                 "WHERE NROLANCTO_SUBST = :NRO") +
                     (d.EmpresaSelecionada("PerfilSubstituidosPorEmissao") ? " ORDER BY DATAEMISSAO" : ""));
            q.set("NRO", nroLancto);
            // Collects the replaced documents in one line, such as "Nro. Docs. Substituídos: 10/1,
            // 11/2". It stays empty if there are none, and Instrucoes then adds no line for it.
            std::string nota;
            for (auto& r : q.rows())
                nota += (nota.empty() ? "Nro. Docs. Substituídos: " : ", ") +
                        std::to_string(r.field("NRODOCUMENTO").asInt()) + "/" +
                        std::to_string(r.field("NROPARC").asInt());

            // The number is read again from the table, because the open set may be older than the
            // last issue. Trusting an outdated empty value would give the receivable a second
            // number.
            q.setSql("SELECT NOSSONUMERO FROM CONTASRECEBER WHERE NROLANCTO = :NRO");
            q.set("NRO", nroLancto);
            q.open();
            const std::string guardado = q.field("NOSSONUMERO").asString();
            q.close();
            if (guardado != Txt(CDSCRec, "NOSSONUMERO")) {
                CDSCRec.Edit();
                CDSCRec.FieldByName("NOSSONUMERO").SetAsString(guardado);
                CDSCRec.Post();
            }
            // What the bank would refuse is said before a number is taken or anything stored or
            // sent, so the receivable stays as it was, retriable once the client or account is mended:
            // its registration, and the bar code its slip would carry, online or not.
            {
                const auto previa = PreencherBoleto(d, CDSCRec, QryBanco, bl.codCedente, bl.local, guardado, nroDoc,
                                                    nota, true, false, 0, false, "", "", true, protestarEm);
                const std::string rotulo = guardado.empty() ? "do documento " + nroDoc : guardado;
                // Only the trial slip gets the new due date here; the row itself is changed later,
                // once the checks have passed.
                if (online) {
                    // A slip recalculated after its due date goes with its new one.
                    if (pCalcularJurosMulta && d.Hoje() > previa->DataVencimento)
                        previa->DataVencimento = NovoVencimento(pDataVencto, d.Hoje());
                    try {
                        ConferirRegistroAPI(DataBase, Transacao, *previa, nroLancto, EnderecosBancos, rotulo, d.Hoje());
                    } catch (const std::exception& e) {
                        throw platform::Exception(std::string("Boleto não registrado pelo banco: ") + e.what());
                    }
                }
                previa->ConferirCodigoBarra(rotulo);
            }
            // A stored number is used again unless pReimprIncrem asks for a fresh one. Taking a
            // number commits, so nothing that the checks above can refuse should come after this
            // point.
            const bool novo = Txt(CDSCRec, "NOSSONUMERO").empty() || pReimprIncrem;
            std::string nosso;
            if (novo) {
                nosso = ProximoNossoNumero(codBanco);
            } else {
                nosso = Txt(CDSCRec, "NOSSONUMERO");
                // For bank 422 the stored number has one character more than the slip expects, so
                // the last is dropped before reuse.
                if (nroBanco == 422 && !nosso.empty()) nosso.pop_back();
            }

            std::string logAtualizacao;
            // Compares with the due date still in the row, so it must run before anything changes
            // that date. The note gains the original terms and reaches the slip as an instruction.
            if (pCalcularJurosMulta && d.Hoje() > CDSCRec.FieldByName("DATAVENCTO").AsDate() && !nosso.empty())
                logAtualizacao =
                    RecalcularVencido(CDSCRec, codBanco, nroBanco, pDataVencto, pCobrarDespesasNosjuros, nota);
            if (!logAtualizacao.empty()) {
                q.setSql("SELECT OBSINTERNA FROM CONTASRECEBER WHERE NROLANCTO = :NRO");
                q.set("NRO", nroLancto);
                q.open();
                const std::string obs = q.field("OBSINTERNA").asString();
                q.close();
                q.setSql("UPDATE CONTASRECEBER SET OBSINTERNA = :OBSINTERNA WHERE NROLANCTO = :NRO");
                // New entries go below the earlier ones, and the separator is left out when there
                // are none.
                q.set("OBSINTERNA", (obs.empty() ? obs : obs + "\r") + logAtualizacao).set("NRO", nroLancto);
                q.execute();
                ConcluirTransacao(true);
            }

            // The trial slip cannot be used: the number was not known then, and the recalculation
            // may have changed amount and due date since.
            auto titulo = PreencherBoleto(d, CDSCRec, QryBanco, bl.codCedente, bl.local, nosso, nroDoc, nota, true,
                                          false, 0, false, "", "", true, protestarEm);
            q.setSql("SELECT LOGOTIPOSIS FROM EMPRESAS WHERE CODEMPRESA = 1");
            q.open();
            const std::string logo = q.field("LOGOTIPOSIS").asString();
            q.close();
            if (!logo.empty()) {
                // A logo that cannot be read is no reason to stop; the slip is made without it.
                const platform::FileContent f = platform::readRegularFile(logo);
                if (f.status == platform::FileContent::Status::Read)
                    titulo->ImagemLogo().assign(f.bytes.begin(), f.bytes.end());
            }
            titulo->NossoNumero = nosso;
            // Set to true only for a number taken just now; a stored one already carries what the
            // calculation would add.
            titulo->CalculaNossoNumero = novo;
            titulo->Bloco().clear();
            titulo->Unidade().clear();
            titulo->Preparar();
            if (novo) {
                const boleto::TkwCobCodBar barras = titulo->CodigoBarra();
                // The number is stored before the registration below, so a number sent to the bank
                // already belongs to its receivable. For bank 748 it carries its check digit from
                // ProximoNossoNumero and is stored as taken; the others store the calculated form.
                GravarNossoNumero(codBanco, nroLancto, nroBanco == 748 ? nosso : titulo->NossoNumero_Calc(),
                                  barras.Codigo, barras.LinhaDigitavel());
            }
            if (online) {
                // The bank takes the number as allocated; a stored one carries what the slip added.
                std::string base = nosso;
                // Keeps the last ten characters: a stored "12345679080000001" is sent as
                // "9080000001", without the agreement in front.
                if (!novo && nroBanco == 1 && base.size() > 10) base = base.substr(base.size() - 10);
                if (!novo && nroBanco == 756 && !base.empty()) base.pop_back();
                // The length tells whether the added character is there: more than 12 for bank 33
                // and more than 8 for bank 341. A shorter number is left whole.
                if (!novo && ((nroBanco == 33 && base.size() > 12) || (nroBanco == 341 && base.size() > 8)))
                    base.pop_back();
                // Caixa's slip keeps the fifteen digits of its SIGCB layout, or "9" (wallet 14: "82"), the
                // sequence and the check digit.
                if (!novo && nroBanco == 104 && titulo->TipoLayout == boleto::TTipoLayout::tlSIGCB && base.size() > 10)
                    base = base.substr(base.size() - 10);
                else if (!novo && nroBanco == 104 && base.size() == 11)
                    base = base.substr(0, 10).substr(platform::text::upper(titulo->Carteira) == "14" ? 2 : 1);
                // For bank 104 outside SIGCB, a stored "91234567895" has become "123456789" by
                // now, and with wallet 14 "82123456785" has become "12345678".
                RegistrarOnline(*titulo, nroBanco, nroLancto, base);
            }
            if (pGerarPDF || pGerarJPG) {
                // The slip's folder is given a closing slash, and an empty one stays empty instead
                // of turning into the root folder.
                titulo->PastaRaizDoSistema() =
                    pLocalNFEs.empty() || pLocalNFEs.back() == '/' ? pLocalNFEs : pLocalNFEs + "/";
                // If both formats are asked for, the image wins and no PDF is made here. The
                // answer names the file without its folder.
                const std::string arquivo = pGerarJPG ? titulo->ArquivoJPG("") : titulo->ArquivoPDF("");
                nlohmann::json saida;
                saida[pGerarJPG ? "ArquivoJPG" : "ArquivoPDF"] = std::filesystem::path(arquivo).filename().string();
                resultado = saida.dump();
            } else if (pWebService) {
                resultado = titulo->Webservice();
            }
        }
        // The commit is inside the try block, so its own failure is also reported and followed by
        // a rollback.
        ConcluirTransacao(true);
    } catch (const std::exception& e) {
        try {
            // Undoes only what came after the last commit. Numbers taken, and the log of a
            // registration attempt, have been committed before and stay.
            ConcluirTransacao(false);
        } catch (...) {  // NOLINT(bugprone-empty-catch): the first failure is the one to report
        }
        throw platform::Exception(std::string("Erro processo de EnviarBoletoEmail: ") + e.what());
    }
    ConcluirTransacao(false);
    return resultado;
}

// Sends the slip to the customer's financial contacts, or to the customer's own address if there
// are none. The flags returned tell whether an address was found and whether the process ran to
// its end; database and file failures are thrown.
TEmailBoleto TBoletoAux::EnviarBoletoEmail(TkwTitulo& kwTitulo1, DataSet& CDSCRec, const std::string& pArquivoPDF) {
    TEmailBoleto r;
    try {
        const std::string arquivo = !pArquivoPDF.empty() ? pArquivoPDF : kwTitulo1.ArquivoPDF("");
        // Without a file there is nothing to attach, so the result goes back with its initial
        // flags and the database is not touched.
        if (arquivo.empty()) return r;
        const std::vector<std::string> anexos{arquivo};
        if (!Transacao.active()) Transacao.start();
        Query q(DataBase, Transacao);
        const std::int32_t codEmpresa = Int(CDSCRec, "CODEMPRESA");
        const std::int32_t codCliente = Int(CDSCRec, "CODCLIENTE");
        q.setSql("SELECT E.NOME, E.FANTASIA, E.CNPJ, E.FONE1 FROM EMPRESAS E WHERE E.CODEMPRESA = :COD");
        q.set("COD", codEmpresa);
        q.open();
        const std::string nome = q.field("NOME").asString(), fantasia = q.field("FANTASIA").asString(),
                          fone = q.field("FONE1").asString();
        q.close();

        q.setSql(
            "SELECT CC.EMAIL FROM CLIENTES_CONTATOS CC WHERE COALESCE(CC.CONT_FIN, '') = 'T' "
            "AND COALESCE(CC.EMAIL, '') <> '' AND CC.CODCLIENTE = :COD");
        q.set("COD", codCliente);
        std::string enderecos;
        bool contatos = false;
        for (auto& row : q.rows()) {
            contatos = true;
            const std::string e = row.field("EMAIL").asString();
            if (!e.empty()) enderecos += (enderecos.empty() ? "" : ";") + e;
        }
        // The customer's general address is only a fallback; as soon as one financial contact has
        // an address, it is not used.
        if (!contatos) {
            q.setSql("SELECT CL.EMAIL FROM CLIENTES CL WHERE CL.CODCLIENTE = :COD");
            q.set("COD", codCliente);
            q.open();
            enderecos = q.field("EMAIL").asString();
            q.close();
        }
        // Addresses may have been typed with commas or semicolons. Making them all semicolons lets
        // one loop split them.
        std::replace(enderecos.begin(), enderecos.end(), ',', ';');
        std::vector<std::string> lista;
        // When no separator is left, find returns npos and min turns it into the end of the text;
        // the next start is then past the end and stops the loop. Empty pieces are dropped, so "a;
        // ;b" gives two entries.
        for (std::size_t i = 0; i <= enderecos.size();) {
            const std::size_t fim = std::min(enderecos.find(';', i), enderecos.size());
            const std::string e = platform::text::trim(enderecos.substr(i, fim - i));
            if (!e.empty()) lista.push_back(e);
            i = fim + 1;
        }
        const std::string destinatario = lista.empty() ? std::string() : lista.front();
        std::string copias;
        // The first address is the recipient and the others become copies, joined with commas. The
        // contacts marked for financial e-mail are added after them.
        for (std::size_t i = 1; i < lista.size(); ++i) copias += (copias.empty() ? "" : ",") + lista[i];
        for (const std::string& e : EmailsContatosCliente(q, codCliente, "ENV_EMAIL_FINANCEIRO"))
            copias += (copias.empty() ? "" : ",") + e;
        r.EmailClienteEncontrato = !destinatario.empty();

        q.setSql(" select BOLETO  from CONFIG_EMAILS_CREC ");
        q.open();
        const std::string modelo = q.eof() ? std::string() : q.field("BOLETO").asString();
        q.close();
        const std::string numero = kwTitulo1.NumeroDocumento;
        const std::string data = platform::formatDateBR(kwTitulo1.DataVencimento);
        const std::string valor = boleto::FormatarMoeda(kwTitulo1.ValorDocumento);
        std::string tipo, corpo;
        if (!modelo.empty()) {
            // A model from the configuration is sent as type "Z", with its text filled in from the
            // receivable's columns; the built-in texts go as "B". The type also sets one of the
            // flags given to EnviarEmailConfigurado.
            tipo = "Z";
            DataSet dados(DataBase, Transacao);
            // The column aliases are what PreencherTextoEmail has to work with. The inner join
            // needs the configuration row with NRO 1, and without it the query brings no data.
            dados.SetSql(
                "select CR.NROLANCTO,\r\n       CR.DATAEMISSAO,\r\n       CR.DATAVENCTO,\r\n       CL.NOME CLIENTE,\r\n"
                "       CR.VALOR,\r\n       CR.NRODOCUMENTO,\r\n       CR.NROSERIE,\r\n       CR.NROPARC,\r\n"
                "       E.NOME EMPRESA,\r\n       E.FONE1 FONEEMPRESA,\r\n       CL.EMAIL,\r\n"
                "       (select first 1 CC.EMAIL\r\n        from CLIENTES_CONTATOS CC\r\n"
                "        where CL.CODCLIENTE = CC.CODCLIENTE and\r\n              coalesce(CC.CONT_FIN, '') = 'T') "
                "EMAILFINAN,\r\n       E.CODEMPRESA,\r\n       CR.BOLETO_LINHADIG,\r\n       E.ENDERECO,\r\n"
                "       C.CIDADE CIDADE,\r\n       C.UF UF,\r\n       EST.NOME ESTADO\r\nfrom CONTASRECEBER CR\r\n"
                "join CLIENTES CL on CR.CODCLIENTE = CL.CODCLIENTE\r\njoin EMPRESAS E on CR.CODEMPRESA = E.CODEMPRESA\r\n"
                "left join CIDADES C on C.CODCIDADE = E.CODCIDADE\r\nleft join ESTADOS EST on EST.UF = C.UF\r\n"
                "join CONFIG_EMAILS_CREC CE on CE.NRO = 1\r\nwhere CR.NROLANCTO = :NROLANCTO");
            dados.Set("NROLANCTO", Int(CDSCRec, "NROLANCTO")).Open();
            corpo = PreencherTextoEmail(modelo, dados);
        } else {
            tipo = "B";
            if (qwDadosAux->EmpresaSelecionada("PerfilEmailBoletoSegundaVia"))
                corpo = "Prezado cliente, \r\rSegue anexa a segunda via do boleto de Nº " + numero +
                        ", com vencimento para " + data + ", no valor de " + valor +
                        ".\rCaso receba este boleto via correio, favor desconsiderar "
                        "esse e-mail!\r\rAtt:\r" +
                        nome;
            else
                corpo = "Segue em anexo boleto ref: " + fantasia + ", Nº " + numero + ", no valor de " + valor +
                        ", com vencimento para " + data + "\r\rAtt: \r" + nome + "\r" + fone;
        }
        if (!destinatario.empty()) {
            const std::string assunto = "Boleto " + fantasia + " " + data + ", " + valor;
            // A sending that reports failure returns here, before EmailEnviado is set, while
            // EmailClienteEncontrato already says that an address was found.
            if (!EnviarEmailConfigurado(q, destinatario, copias, assunto, corpo, anexos, false, tipo == "Z", codEmpresa,
                                        tipo, false, ChaveEmbaralhamento))
                return r;
        }
        // Also reached when no address was found and nothing was sent, so callers must read it
        // together with EmailClienteEncontrato.
        r.EmailEnviado = true;
    } catch (const std::exception& e) {
        throw platform::Exception(std::string("Erro processo de EnviarBoletoEmail: ") + e.what());
    }
    return r;
}

}  // namespace documents
