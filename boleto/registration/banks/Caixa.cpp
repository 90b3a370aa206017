/*
 * Builds the SOAP request that registers, alters, writes off or queries a title at Caixa, and
 * reads the answer back into the return records. The operation held in FDFeSSL steers the request
 * side: it picks address, action, root element, the authentication text and which group goes
 * inside DADOS. GerarHeader and GerarDados write through the shared FGerador and work on the
 * current FTitulo, while GerarTitulo adds the full title for inclusion and alteration. On the way
 * back LerRetorno walks the answer through FLeitor level by level and hands over to LerTitulo once
 * it stands inside a queried TITULO.
 */
#include "boleto/registration/banks/Caixa.h"

#include <array>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "platform/core/Integer.h"
#include "platform/core/Text.h"
#include "platform/soap/Envelope.h"

namespace boleto::registro {

namespace text = platform::text;
using T = nfe::TpcnTipoCampo;

namespace caixa {
// The prefix "14" plus 15 digits gives the 17 characters that the NOSSO_NUMERO elements and the
// authentication text expect: 123 becomes 14000000000000123.
std::string NossoNumeroCaixa(const std::string& nossoNumero) { return "14" + NDigitado(nossoNumero, 15); }
}  // namespace caixa

namespace {

using caixa::NossoNumeroCaixa;

// The position in the table is the code, counted from 1: "DM" at index 1 gives "02" and "CPR" at
// index 24 gives "25". Inserting or reordering entries would therefore renumber the ones after
// them.
std::string TipoEspecie(const std::string& especie) {
    static constexpr std::array<const char*, 25> kEspecies{"CH",  "DM",  "DMI", "DS",  "DSI", "DR", "LC", "NCC", "NCE",
                                                           "NCI", "NCR", "NP",  "NPR", "TM",  "TS", "NS", "RC",  "FAT",
                                                           "ND",  "AP",  "ME",  "PC",  "NF",  "DD", "CPR"};
    for (std::size_t i = 0; i < kEspecies.size(); ++i)
        if (text::equalsIgnoreCase(especie, kEspecies[i])) return NDigitado(static_cast<long long>(i + 1), 2);
    // A kind outside the table, an empty one included, goes as "99" instead of stopping the
    // registration.
    return "99";
}

// Zero counts as "not given", so an optional group guarded by this test is left out for zero as
// well as for a negative amount.
bool ValorPositivo(platform::Currency v) { return v > platform::Currency(); }

// The operation's prefix and namespace attribute of the root element.
struct TServico {
    const char* prefixo;
    const char* caminhoNamespace;
};
// The three operations that change a title share one service; the query has its own.
TServico Servico(TOperacao op) {
    if (op == TOperacao::tpConsulta) return {"consultacobrancabancaria", "/sibar/consulta_cobranca_bancaria/boleto"};
    if (op == TOperacao::tpInclui || op == TOperacao::tpAltera || op == TOperacao::tpBaixa)
        return {"manutencaocobrancabancaria", "/sibar/manutencao_cobranca_bancaria/boleto/externo"};
    // Empty strings, not null pointers: DefinirRootElement reads prefixo[0] without a null test.
    return {"", ""};
}

}  // namespace

// Declares the prefix soapenv literally, whereas DefinirEnvelopeSoap takes the prefix of its tags
// from FPSoapVersion. The two have to agree, or the envelope would use an undeclared prefix.
std::string TBoletoW_Caixa::DefinirSoapEnvelopeAtributtes() {
    return "xmlns:soapenv=\"" + std::string(platform::soap::kEnvelopeNs) + "\"";
}

// Needs FPSoapEnvelopeAtributtes and the request data to be ready beforehand. The data goes in
// without its XML declaration, since XML allows one only at the very start of a document.
void TBoletoW_Caixa::DefinirEnvelopeSoap() {
    const std::string& p = FPSoapVersion;
    FPEnvelopeSoap = "<" + p + ":Envelope " + FPSoapEnvelopeAtributtes + ">" + "<" + p + ":Body>" +
                     DadosSemDeclaracao() + "</" + p + ":Body>" + "</" + p + ":Envelope>";
}

void TBoletoW_Caixa::DefinirURL() {
    // Production and homologation share the address.
    const std::string base = FDFeSSL->Endereco("Caixa.SOAP", caixa::kBarramento);
    // The path is appended with no separator, so the base address has to end in "/". Every
    // operation other than the query takes the maintenance path.
    FPURL = base + (FDFeSSL->Operacao == TOperacao::tpConsulta ? "ConsultaCobrancaBancaria/Boleto"
                                                               : "ManutencaoCobrancaBancaria/Boleto/Externo");
    // Sets the action together with the address, so both come from the same operation.
    DefinirServicoEAction();
    FPVersaoServico = FDFeSSL->VersaoDF;
}

void TBoletoW_Caixa::DefinirServicoEAction() {
    const TOperacao op = FDFeSSL->Operacao;
    // These are the same four operations that Servico and GerarDados tell apart; a new one has to
    // be added in all three places.
    const bool conhecida = op == TOperacao::tpInclui || op == TOperacao::tpAltera || op == TOperacao::tpBaixa ||
                           op == TOperacao::tpConsulta;
    // An operation outside the four leaves the action empty.
    FPSoapAction = conhecida ? OperacaoToStr(op) : std::string();
}

// The opening text carries the namespace attributes and the closing one just the name, as an XML
// end tag takes no attributes. For a query the name is consultacobrancabancaria:SERVICO_ENTRADA.
void TBoletoW_Caixa::DefinirRootElement() {
    const TServico s = Servico(FDFeSSL->Operacao);
    const std::string prefixo = s.prefixo[0] != '\0' ? std::string(s.prefixo) + ":" : std::string();
    std::string atributos;
    if (s.prefixo[0] != '\0')
        atributos = " xmlns:" + std::string(s.prefixo) + "=\"" + caixa::kNamespaceHost + s.caminhoNamespace + "\"";
    // Declared for every operation because GerarHeader writes its group as sib:HEADER.
    atributos += " xmlns:sib=\"" + std::string(caixa::kNamespaceHost) + "/sibar\"";
    FPRootElement = prefixo + "SERVICO_ENTRADA" + atributos;
    FPCloseRootElement = prefixo + "SERVICO_ENTRADA";
}

// Joins the fields that are hashed for AUTENTICACAO, at fixed widths: beneficiary code 7, title
// number 17, due date 8, value 15, CNPJ or CPF 14, which makes 61 digits. Order and widths are
// part of the result, since any change gives another hash. FTitulo is dereferenced without a test,
// so the caller must have checked it.
std::string TBoletoW_Caixa::TextoAutenticacao() const {
    const TVuziTitulo& t = *FTitulo;
    const TVuziCedente& c = FBoleto->Cedente();
    const TOperacao op = FDFeSSL->Operacao;
    std::string r = NMinimo(platform::toInt32(c.CodigoCedente), 7);
    // A number that already has 17 characters is taken as complete; any other is brought to that
    // size first.
    r += t.NossoNumero().size() == 17 ? t.NossoNumero() : NossoNumeroCaixa(t.NossoNumero());
    if (op == TOperacao::tpInclui || op == TOperacao::tpAltera) {
        // The raw amount counts ten-thousandths, so dividing by 100 leaves cents: 150.00 is raw
        // 1500000, then 15000, and goes out as 000000000015000.
        const std::string centavos = std::to_string(t.ValorDocumento().raw() / 100);
        r += FormatarData(t.Vencimento(), "ddmmyyyy") + NMinimo(platform::toInt32(centavos), 15);
    } else {
        // Write-off and query have no date or value in the hashed text, but zeros hold their 8 and
        // 15 places so that the document number stays in position.
        r += std::string(8, '0') + std::string(15, '0');
    }
    // Punctuation is dropped before the conversion. It takes 64 bits because a 14-digit CNPJ does
    // not fit in 32; a CPF of 11 digits gets three zeros in front.
    return r + NMinimo(platform::toInt64(SoDigitos(c.CNPJCPF())), 14);
}

void TBoletoW_Caixa::GerarHeader() {
    const TVuziCedente& c = FBoleto->Cedente();
    nfe::TGerador& g = FGerador;
    g.wGrupo("sib:HEADER");
    g.wCampo(T::tcStr, "#01", "VERSAO", 1, 10, 1, FDFeSSL->VersaoDF);
    // The hash depends on the title's data, so without a current title the header is written with
    // no AUTENTICACAO.
    if (FTitulo != nullptr) g.wCampo(T::tcStr, "#02", "AUTENTICACAO", 1, 64, 1, CalcularHash(TextoAutenticacao()));
    // A ClientID in the beneficiary's settings takes the place of the built-in user.
    g.wCampo(T::tcStr, "#03", "USUARIO_SERVICO", 1, 8, 1,
             c.CedenteWS.ClientID.empty() ? std::string("RWBIP69X") : c.CedenteWS.ClientID);
    g.wCampo(T::tcStr, "#04", "OPERACAO", 1, 50, 1, OperacaoToStr(FDFeSSL->Operacao));
    g.wCampo(T::tcStr, "#05", "SISTEMA_ORIGEM", 1, 5, 1, "SIGCB");
    g.wCampo(T::tcStr, "#06", "UNIDADE", 1, 4, 1, c.Agencia());
    g.wCampo(T::tcStr, "#07", "DATA_HORA", 14, 14, 1, FormatarData(Agora(), "yyyymmddhhnnss"));
    g.wGrupo("/sib:HEADER");
}

// Writes nothing without a current title. Inclusion and alteration carry the whole title, while
// write-off and query identify it just by beneficiary code and number.
void TBoletoW_Caixa::GerarDados() {
    if (FTitulo == nullptr) return;
    nfe::TGerador& g = FGerador;
    const TOperacao op = FDFeSSL->Operacao;
    const std::string codigo = FBoleto->Cedente().CodigoCedente;
    g.wGrupo("DADOS");
    if (op == TOperacao::tpInclui || op == TOperacao::tpAltera) {
        const char* grupo = op == TOperacao::tpInclui ? "INCLUI_BOLETO" : "ALTERA_BOLETO";
        g.wGrupo(grupo);
        g.wCampo(T::tcStr, "#10", "CODIGO_BENEFICIARIO", 7, 7, 1, codigo);
        GerarTitulo();
        g.wGrupo("/" + std::string(grupo));
    } else if (op == TOperacao::tpBaixa || op == TOperacao::tpConsulta) {
        const char* grupo = op == TOperacao::tpBaixa ? "BAIXA_BOLETO" : "CONSULTA_BOLETO";
        g.wGrupo(grupo);
        g.wCampo(T::tcStr, "#10", "CODIGO_BENEFICIARIO", 7, 7, 1, codigo);
        g.wCampo(T::tcStr, "#11", "NOSSO_NUMERO", 17, 17, 1, NossoNumeroCaixa(FTitulo->NossoNumero()));
        g.wGrupo("/" + std::string(grupo));
    }
    g.wGrupo("/DADOS");
}

namespace {

// The manual pairs a CNPJ with RAZAO_SOCIAL and a CPF with NOME.
const char* ElementoNome(const std::string& documento) {
    // Counts digits only, so a formatted document works too. Whatever does not have 14 digits, an
    // empty document included, goes as NOME.
    return SoDigitos(documento).size() == 14 ? "RAZAO_SOCIAL" : "NOME";
}

// The service's sizes, which it refuses a text over: names, street and message lines are cut there
// (their sense stays), district and city too; a document number cut would name another title, so
// one over its size is refused before sending, naming the field.
constexpr struct {
    // The same sizes stand as maximum lengths in the wCampo calls of GerarTitulo, so a change here
    // has to be made there as well.
    std::size_t nome = 40, logradouro = 40, bairro = 15, cidade = 15, mensagem = 40, documento = 11;
} kTamanhos;

}  // namespace

// Exactly 11 characters pass; 12 raise the exception, whose text names the bank, the field, the
// value and the title given in ATitulo.
void TBoletoW_Caixa::ConferirTitulo(const TVuziTitulo& t, const std::string& ATitulo) const {
    if (text::length(t.NumeroDocumento) > kTamanhos.documento)
        throw EVuziBoletoWSException(FBoleto->Banco().Nome() + ": NUMERO_DOCUMENTO \"" + t.NumeroDocumento +
                                     "\" excede " + std::to_string(kTamanhos.documento) + " caracteres, título " +
                                     ATitulo);
}

// Shared by inclusion and alteration. An alteration leaves out the issue date, the currency code
// and the payer's document.
void TBoletoW_Caixa::GerarTitulo() {
    const TVuziTitulo& t = *FTitulo;
    const bool inclui = FDFeSSL->Operacao == TOperacao::tpInclui;
    // Runs before the TITULO group is opened, so a refused title adds nothing of that group to the
    // generator.
    ConferirTitulo(t, t.NossoNumero());
    nfe::TGerador& g = FGerador;
    g.wGrupo("TITULO");
    g.wCampo(T::tcStr, "#12", "NOSSO_NUMERO", 17, 17, 1, NossoNumeroCaixa(t.NossoNumero()));
    g.wCampo(T::tcStr, "#13", "NUMERO_DOCUMENTO", 11, 11, 1, t.NumeroDocumento);
    g.wCampo(T::tcDat, "#14", "DATA_VENCIMENTO", 10, 10, 1, t.Vencimento());
    g.wCampo(T::tcDe2, "#15", "VALOR", 3, 15, 1, t.ValorDocumento().toDouble());
    g.wCampo(T::tcStr, "#16", "TIPO_ESPECIE", 2, 2, 1, TipoEspecie(t.EspecieDoc));
    g.wCampo(T::tcStr, "#17", "FLAG_ACEITE", 1, 1, 1, AceiteToStr(t.Aceite));
    if (inclui) g.wCampo(T::tcDat, "#18", "DATA_EMISSAO", 10, 10, 1, t.DataDocumento);

    g.wGrupo("JUROS_MORA");
    g.wCampo(T::tcStr, "#19", "TIPO", 1, 20, 1, CodigoJurosToStr(t.CodigoMoraJuros));
    // Exempt interest has no starting date; its type and a VALOR element are still written.
    if (t.CodigoMoraJuros != TVuziCodigoJuros::cjIsento) g.wCampo(T::tcDat, "#20", "DATA", 10, 10, 1, t.DataMoraJuros);
    // Just the monthly rate travels as a percentage, with four decimals; the other kinds go as an
    // amount with two.
    if (t.CodigoMoraJuros == TVuziCodigoJuros::cjTaxaMensal)
        g.wCampo(T::tcDe4, "#21", "PERCENTUAL", 1, 10, 1, t.ValorMoraJuros.toDouble());
    else g.wCampo(T::tcDe2, "#22", "VALOR", 1, 15, 1, t.ValorMoraJuros.toDouble());
    g.wGrupo("/JUROS_MORA");
    g.wCampo(T::tcDe2, "#23", "VALOR_ABATIMENTO", 1, 15, 1, t.ValorAbatimento.toDouble());

    g.wGrupo("POS_VENCIMENTO");
    using N = TVuziCodigoNegativacao;
    // Calendar-day and working-day protest are sent alike: PROTESTAR with the title's number of
    // days.
    if (t.CodigoNegativacao == N::cnProtestarCorrido || t.CodigoNegativacao == N::cnProtestarUteis) {
        g.wCampo(T::tcStr, "#24", "ACAO", 1, 10, 1, "PROTESTAR");
        g.wCampo(T::tcInt, "#25", "NUMERO_DIAS", 3, 3, 1, t.DiasDeProtesto());
    } else {
        // Days from due date to write-off date: due on 10 March with write-off on 9 April gives
        // 30. A date that is not set, or not later than the due date, gives 0, so the count is
        // never negative.
        const int dias = DataDefinida(t.DataBaixa) && t.DataBaixa > t.Vencimento()
                             ? platform::daysBetween(t.Vencimento(), t.DataBaixa)
                             : 0;
        g.wCampo(T::tcStr, "#24", "ACAO", 1, 10, 1, "DEVOLVER");
        g.wCampo(T::tcInt, "#25", "NUMERO_DIAS", 3, 3, 1, dias);
    }
    g.wGrupo("/POS_VENCIMENTO");
    if (inclui) g.wCampo(T::tcStr, "#26", "CODIGO_MOEDA", 2, 2, 1, "9");

    const TVuziSacado& s = t.Sacado();
    g.wGrupo("PAGADOR");
    if (inclui) g.wCampoCNPJCPF("#27", "#28", s.CNPJCPF);
    g.wCampo(T::tcStr, "#29", ElementoNome(s.CNPJCPF), 1, 40, 1, Cortar(s.NomeSacado, kTamanhos.nome));
    g.wGrupo("ENDERECO");
    g.wCampo(T::tcStr, "#30", "LOGRADOURO", 1, 40, 1, Cortar(s.Logradouro, kTamanhos.logradouro));
    g.wCampo(T::tcStr, "#31", "BAIRRO", 1, 15, 1, Cortar(s.Bairro, kTamanhos.bairro));
    g.wCampo(T::tcStr, "#32", "CIDADE", 1, 15, 1, Cortar(s.Cidade, kTamanhos.cidade));
    g.wCampo(T::tcStr, "#33", "UF", 2, 2, 1, s.UF);
    g.wCampo(T::tcStr, "#34", "CEP", 8, 8, 1, s.CEP);
    g.wGrupo("/ENDERECO");
    g.wGrupo("/PAGADOR");

    const TVuziSacadoAvalista& a = s.SacadoAvalista;
    // The guarantor's document decides: with it empty the group is left out, even if a name is
    // filled in.
    if (!a.CNPJCPF.empty()) {
        g.wGrupo("SACADOR_AVALISTA");
        g.wCampoCNPJCPF("#35", "#36", a.CNPJCPF);
        g.wCampo(T::tcStr, "#37", ElementoNome(a.CNPJCPF), 1, 40, 1, Cortar(a.NomeAvalista, kTamanhos.nome));
        g.wGrupo("/SACADOR_AVALISTA");
    }
    // Needs both a rate and a date. PercentualMulta holds either meaning: with MultaValorFixo a 2
    // is sent as the amount 2.00, otherwise as 2 percent.
    if (t.PercentualMulta > 0 && DataDefinida(t.DataMulta)) {
        g.wGrupo("MULTA");
        g.wCampo(T::tcDat, "#38", "DATA", 10, 10, 1, t.DataMulta);
        if (t.MultaValorFixo) g.wCampo(T::tcDe2, "#39", "VALOR", 1, 15, 1, t.PercentualMulta);
        else g.wCampo(T::tcDe4, "#40", "PERCENTUAL", 1, 10, 1, t.PercentualMulta);
        g.wGrupo("/MULTA");
    }
    if (ValorPositivo(t.ValorDesconto)) {
        // A percentage kind goes as PERCENTUAL, every other kind as VALOR.
        const auto desconto = [&g](TDateTime data, TVuziTipoDesconto tipo, platform::Currency valor) {
            using D = TVuziTipoDesconto;
            g.wGrupo("DESCONTO");
            g.wCampo(T::tcDat, "#41", "DATA", 10, 10, 1, data);
            if (tipo == D::tdPercentualAteDataInformada || tipo == D::tdPercentualSobreValorNominalDiaCorrido ||
                tipo == D::tdPercentualSobreValorNominalDiaUtil)
                g.wCampo(T::tcDe4, "#42", "PERCENTUAL", 1, 10, 1, valor.toDouble());
            else g.wCampo(T::tcDe2, "#43", "VALOR", 1, 15, 1, valor.toDouble());
            g.wGrupo("/DESCONTO");
        };
        g.wGrupo("DESCONTOS");
        desconto(t.DataDesconto, t.TipoDesconto, t.ValorDesconto);
        // The second discount depends on the first, as this whole block is entered only when
        // ValorDesconto is positive.
        if (ValorPositivo(t.ValorDesconto2)) desconto(t.DataDesconto2, t.TipoDesconto2, t.ValorDesconto2);
        g.wGrupo("/DESCONTOS");
    }
    g.wCampo(T::tcDe2, "#44", "VALOR_IOF", 1, 15, 0, t.ValorIOF.toDouble());
    g.wCampo(T::tcStr, "#45", "IDENTIFICACAO_EMPRESA", 1, 25, 0, t.SeuNumero);
    if (!t.Mensagem.empty()) {
        g.wGrupo("FICHA_COMPENSACAO");
        g.wGrupo("MENSAGENS");
        for (const std::string& m : t.Mensagem)
            g.wCampo(T::tcStr, "#46", "MENSAGEM", 0, 40, 0, Cortar(m, kTamanhos.mensagem));
        g.wGrupo("/MENSAGENS");
        g.wGrupo("/FICHA_COMPENSACAO");
    }
    // Instrucao1 decides whether the group exists; the second and third lines travel only along
    // with it, and empty ones are skipped.
    if (!t.Instrucao1.empty()) {
        g.wGrupo("RECIBO_PAGADOR");
        g.wGrupo("MENSAGENS");
        for (const std::string* m : {&t.Instrucao1, &t.Instrucao2, &t.Instrucao3})
            if (!m->empty()) g.wCampo(T::tcStr, "#47", "MENSAGEM", 0, 40, 0, Cortar(*m, kTamanhos.mensagem));
        g.wGrupo("/MENSAGENS");
        g.wGrupo("/RECIBO_PAGADOR");
    }
    g.wGrupo("PAGAMENTO");
    g.wCampo(T::tcInt, "#48", "QUANTIDADE_PERMITIDA", 1, 2, 0, t.QtdePagamentoParcial);
    g.wCampo(T::tcStr, "#49", "TIPO", 1, 20, 1, TipoPagamentoToStr(t.TipoPagamento));
    // One positive limit is enough to send both as amounts: minimum 0 and maximum 500 go as
    // VALOR_MINIMO 0 and VALOR_MAXIMO 500. With neither positive, the percentages are sent, even
    // if they are zero.
    if (ValorPositivo(t.ValorMinPagamento) || ValorPositivo(t.ValorMaxPagamento)) {
        g.wCampo(T::tcDe2, "#50", "VALOR_MINIMO", 1, 15, 1, t.ValorMinPagamento.toDouble());
        g.wCampo(T::tcDe2, "#51", "VALOR_MAXIMO", 1, 15, 1, t.ValorMaxPagamento.toDouble());
    } else {
        g.wCampo(T::tcDe4, "#52", "PERCENTUAL_MINIMO", 1, 10, 1, t.PercentualMinPagamento.toDouble());
        g.wCampo(T::tcDe4, "#53", "PERCENTUAL_MAXIMO", 1, 10, 1, t.PercentualMaxPagamento.toDouble());
    }
    g.wGrupo("/PAGAMENTO");
    g.wGrupo("/TITULO");
}

bool TRetornoEnvio_Caixa::RetornoEnvio(int AIndex) { return RetornoDoCorpo(AIndex, "soapenv:Body"); }

// Returns false when reading throws, and then whatever was filled before the exception stays in r.
// True means that the answer could be read, not that the bank accepted the title; CodRetorno and
// the other return fields tell that.
bool TRetornoEnvio_Caixa::LerRetorno(TVuziBoletoRetornoWS& r) {
    nfe::TLeitor& l = FLeitor;
    const auto str = [&l](const char* tag) { return l.rCampo(T::tcStr, tag).AsString(); };
    try {
        // Drops the namespace prefix so that the tags below can be looked up by their bare names.
        l.Arquivo = text::replaceAll(l.Arquivo.str(), "sibar_base:", "");
        r.JSONEnvio = FEnvWS;
        // Starts from the configured operation; the one in the answer's HEADER replaces it when
        // that group is present.
        r.Header.Operacao = FVuziBoleto.Configuracoes().WebService.Operacao;
        // Makes the whole answer the reading scope for the three return fields. Each later rExtrai
        // narrows the scope to the group it finds.
        l.Grupo = l.Arquivo;
        r.CodRetorno = str("COD_RETORNO");
        r.OriRetorno = str("ORIGEM_RETORNO");
        r.MsgRetorno = str("MSG_RETORNO");
        if (!l.rExtrai(1, "HEADER").empty()) {
            TVuziBoletoHeader& h = r.Header;
            h.Versao = str("VERSAO");
            h.Autenticacao = str("AUTENTICACAO");
            h.Usuario_Servico = str("USUARIO_SERVICO");
            h.Usuario = str("USUARIO");
            bool ok = false;
            h.Operacao = StrToOperacao(ok, str("OPERACAO"));
            h.Indice = l.rCampo(T::tcInt, "INDICE").AsInteger();
            h.Sistema_Origem = str("SISTEMA_ORIGEM");
            h.Agencia = l.rCampo(T::tcInt, "UNIDADE").AsInteger();
            h.Id_Origem = str("IDENTIFICADOR_ORIGEM");
            h.Data_Hora = l.rCampo(T::tcDatHorCFe, "DATA_HORA").AsDateTime();
            h.Id_Processo = str("ID_PROCESSO");
        }
        // An answer without DADOS still counts as read, and DadosRet is left as it was.
        if (l.rExtrai(1, "DADOS").empty()) return true;
        TVuziBoletoDadosRet& d = r.DadosRet;
        d.Excecao = str("EXCECAO");
        if (!l.rExtrai(2, "CONTROLE_NEGOCIAL").empty()) {
            d.ControleNegocial.OriRetorno = str("ORIGEM_RETORNO");
            d.ControleNegocial.CodRetorno = str("COD_RETORNO");
            d.ControleNegocial.NSU = str("NSU");
            // Comes last in its block: extracting MENSAGENS moves the scope away from the fields
            // of CONTROLE_NEGOCIAL.
            if (!l.rExtrai(3, "MENSAGENS").empty()) d.ControleNegocial.Retorno = str("RETORNO");
        }
        if (!l.rExtrai(2, "COMPROVANTE").empty()) {
            d.Comprovante.Data = l.rCampo(T::tcDat, "DATA").AsDateTime();
            d.Comprovante.Hora = str("HORA");
        }
        // The first of the three groups found supplies the title's identification, and the others
        // are not looked at.
        for (const char* grupo : {"INCLUI_BOLETO", "BAIXA_BOLETO", "ALTERA_BOLETO"})
            if (!l.rExtrai(2, grupo).empty()) {
                d.IDBoleto.CodBarras = str("CODIGO_BARRAS");
                d.IDBoleto.LinhaDig = str("LINHA_DIGITAVEL");
                d.IDBoleto.NossoNum = str("NOSSO_NUMERO");
                d.IDBoleto.URL = str("URL");
                break;
            }
        // The order matters: CONSULTA_BOLETO has to be extracted at level 2 before TITULO can be
        // found inside it at level 3, which is where LerTitulo starts.
        if (!l.rExtrai(2, "CONSULTA_BOLETO").empty() && !l.rExtrai(3, "TITULO").empty()) LerTitulo(d.TituloRet);
    } catch (const std::exception&) { return false; }
    return true;
}

// Expects the reader to stand inside TITULO at level 3. The title's own fields are read before any
// group is extracted, because names such as VALOR occur again inside the groups.
void TRetornoEnvio_Caixa::LerTitulo(TVuziBoletoTituloRet& t) {
    nfe::TLeitor& l = FLeitor;
    const auto str = [&l](const char* tag) { return l.rCampo(T::tcStr, tag).AsString(); };
    const auto valor = [&l](const char* tag) { return l.rCampo(T::tcDe2, tag).AsCurrency(); };
    const auto data = [&l](const char* tag) { return l.rCampo(T::tcDat, tag).AsDateTime(); };
    bool ok = false;
    t.NumeroDocumento = str("NUMERO_DOCUMENTO");
    t.Vencimento = data("DATA_VENCIMENTO");
    t.ValorDocumento = valor("VALOR");
    t.EspecieDoc = str("TIPO_ESPECIE");
    t.Aceite = StrToAceite(ok, str("FLAG_ACEITE"));
    t.DataDocumento = data("DATA_EMISSAO");
    t.ValorAbatimento = valor("VALOR_ABATIMENTO");
    t.EspecieMod = str("CODIGO_MOEDA");
    t.ValorIOF = valor("VALOR_IOF");
    t.SeuNumero = str("IDENTIFICACAO_EMPRESA");
    t.CodBarras = str("CODIGO_BARRAS");
    t.LinhaDig = str("LINHA_DIGITAVEL");
    t.URL = str("URL");
    // Every group below is looked up inside TITULO (level 3) and read at level 4.
    const auto grupo = [&l](const char* nome) { return !l.rExtrai(4, nome).empty(); };
    if (grupo("JUROS_MORA")) {
        t.CodigoMoraJuros = StrToCodigoJuros(ok, str("TIPO"));
        t.DataMoraJuros = data("DATA");
        // Depends on the type read just above: a value per day comes from VALOR, every other type
        // from PERCENTUAL.
        t.ValorMoraJuros = valor(t.CodigoMoraJuros != TVuziCodigoJuros::cjValorDia ? "PERCENTUAL" : "VALOR");
    }
    if (grupo("POS_VENCIMENTO")) {
        t.CodigoNegativacao = StrToCodigoNegativacao(ok, str("ACAO"));
        t.DiasDeProtesto = l.rCampo(T::tcInt, "NUMERO_DIAS").AsInteger();
    }
    // Accepts either name element, the counterpart of the choice ElementoNome makes when sending.
    const auto pessoa = [&](std::string& documento, std::string& nome) {
        documento = l.rCampoCNPJCPF();
        nome = str("NOME");
        if (nome.empty()) nome = str("RAZAO_SOCIAL");
    };
    if (grupo("PAGADOR")) {
        pessoa(t.Sacado.CNPJCPF, t.Sacado.NomeSacado);
        // Extracted after the document and name are read, since it moves the scope from PAGADOR
        // down to the address.
        if (!l.rExtrai(5, "ENDERECO").empty()) {
            t.Sacado.Logradouro = str("LOGRADOURO");
            t.Sacado.Bairro = str("BAIRRO");
            t.Sacado.Cidade = str("CIDADE");
            t.Sacado.UF = str("UF");
            t.Sacado.CEP = str("CEP");
        }
    }
    if (grupo("SACADOR_AVALISTA")) pessoa(t.SacadoAvalista.CNPJCPF, t.SacadoAvalista.NomeAvalista);
    if (grupo("MULTA")) {
        t.DataMulta = data("DATA");
        // A non-zero amount wins; otherwise the percentage is read. Both land in PercentualMulta
        // and CodigoMulta tells them apart, so a group with neither ends as a percentage of 0.
        const double v = l.rCampo(T::tcDe2, "VALOR").AsDouble();
        t.PercentualMulta = v != 0 ? v : l.rCampo(T::tcDe4, "PERCENTUAL").AsDouble();
        t.CodigoMulta = v != 0 ? TVuziCodigoMulta::cmValorFixo : TVuziCodigoMulta::cmPercentual;
    }
    if (grupo("DESCONTOS")) {
        // A discount given as a percentage keeps it in the value, marked as a percentage.
        const auto desconto = [&](int n, TDateTime& dia, platform::Currency& v) {
            // Takes the n-th DESCONTO at level 5, which leaves DESCONTOS at level 4 in place for
            // the next call. An absent one leaves its date and value untouched.
            if (l.rExtrai(5, "DESCONTO", "", n).empty()) return;
            dia = data("DATA");
            v = valor("VALOR");
            // The title has a single CodigoDesconto for both discounts, so a second discount with
            // a value overwrites the kind set by the first.
            if (v != platform::Currency()) t.CodigoDesconto = TVuziCodigoDesconto::cdValorFixo;
            else if (const platform::Currency p = l.rCampo(T::tcDe4, "PERCENTUAL").AsCurrency();
                     p != platform::Currency()) {
                v = p;
                t.CodigoDesconto = TVuziCodigoDesconto::cdPercentual;
            }
        };
        desconto(1, t.DataDesconto, t.ValorDesconto);
        desconto(2, t.DataDesconto2, t.ValorDesconto2);
    }
    const auto mensagens = [&](const char* nome, const auto& cada) {
        if (!grupo(nome) || l.rExtrai(5, "MENSAGENS").empty()) return;
        // Items count from 1 and the loop ends at the first one not found.
        for (int i = 1; !l.rExtrai(6, "MENSAGEM", "", i).empty(); ++i) cada(i, str("MENSAGEM"));
    };
    mensagens("FICHA_COMPENSACAO", [&t](int, const std::string& m) { t.Mensagem.push_back(m); });
    mensagens("RECIBO_PAGADOR", [&t](int i, const std::string& m) {
        // The record has three instruction fields, so lines from the fourth on are dropped, while
        // the FICHA_COMPENSACAO messages above are all kept.
        if (i <= 3) (i == 1 ? t.Instrucao1 : i == 2 ? t.Instrucao2 : t.Instrucao3) = m;
    });
    // Reads amounts and percentages alike, although GerarTitulo sends just one of the two pairs.
    if (grupo("PAGAMENTO")) {
        t.QtdePagamentoParcial = l.rCampo(T::tcInt, "QUANTIDADE_PERMITIDA").AsInteger();
        t.TipoPagamento = StrToTipoPagamento(ok, str("TIPO"));
        t.ValorMinPagamento = valor("VALOR_MINIMO");
        t.ValorMaxPagamento = valor("VALOR_MAXIMO");
        t.PercentualMinPagamento = l.rCampo(T::tcDe4, "PERCENTUAL_MINIMO").AsCurrency();
        t.PercentualMaxPagamento = l.rCampo(T::tcDe4, "PERCENTUAL_MAXIMO").AsCurrency();
    }
}

}  // namespace boleto::registro
