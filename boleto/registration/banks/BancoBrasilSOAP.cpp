/*
 * Registers a title with Banco do Brasil through its SOAP service and reads the bank's answer into
 * the return record. The constructor picks the OAuth address, DefinirURL sets the service address
 * and action and then fetches a bearer token, GerarDados writes the requisicao group, and
 * DefinirEnvelopeSoap wraps that data in the envelope. Inclusion is the one operation served: both
 * the address step and the data step turn other operations away. ConferirTitulo and GerarDados
 * look kinds up in the same table, so the check and the written code cannot disagree. On the way
 * back, the reader strips the reply's namespace prefix and copies the fields of resposta.
 */
#include "boleto/registration/banks/BancoBrasilSOAP.h"

#include "boleto/registration/banks/BancoBrasilAPI.h"
#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "boleto/registration/driver/OAuth.h"
#include "platform/core/Text.h"
#include "platform/soap/Envelope.h"

namespace boleto::registro {

namespace text = platform::text;
using T = nfe::TpcnTipoCampo;

namespace {

// An undefined date becomes an empty string instead of a formatted zero date; 5 March 2024 becomes
// 05.03.2024.
std::string DataBB(TDateTime d) { return DataDefinida(d) ? FormatarData(d, "dd.mm.yyyy") : std::string(); }

// The sizes of the service's payer fields; longer texts are cut there, as the bank would.
constexpr struct { std::size_t nome = 60, endereco = 60, bairro = 20, cidade = 20; } kTamanhos;

// The message lines with their line breaks, cut at the service's 220 characters.
constexpr std::size_t kTamanhoMensagem = 220, kTamanhoSeuNumero = 15;
// The cut comes before the trim, so the break after the last line, or blanks exposed by the cut,
// do not end the text. Lines "A" and "B" build "A\r\nB\r\n" and come out as "A\r\nB". The CR LF
// pairs count towards the limit.
std::string Linhas(const TStringList& l) {
    std::string r;
    for (const std::string& s : l) r += s + "\r\n";
    return text::trimRight(text::leftChars(r, kTamanhoMensagem));
}

// The kinds of title the registration service takes (its manual's domain of codigoTipoTitulo),
// which is not the API's: 3, 5, 8 to 11, 14 to 16, 18, 20 to 22 and 99 are refused by it, the
// public debts 23 to 25 taken.
int CodigoTipoTituloSOAP(const std::string& banco, const std::string& especie, const std::string& titulo) {
    // clang-format off
    static const std::pair<const char*, int> kTabela[] = {
        {"CH", 1}, {"DM", 2}, {"DS", 4}, {"DR", 6}, {"LC", 7}, {"NP", 12}, {"NPR", 13}, {"RC", 17}, {"ND", 19},
        {"DAU", 23}, {"DAE", 24}, {"DAM", 25},
    };
    // clang-format on
    for (const auto& [e, c] : kTabela)
        if (especie == e) return c;
    // The kind may also arrive as a number. Text that is no number becomes 0, which is no row's
    // code, so it falls through to the exception.
    const auto c = StrToIntDef(especie, 0);
    // A number is accepted only if the table holds it: "2" gives 2, while "3" is refused even
    // though it is numeric.
    for (const auto& [e, codigo] : kTabela)
        if (c == codigo) return c;
    throw EVuziBoletoWSException(banco + ": espécie de documento \"" + especie +
                                 "\" fora da tabela do serviço (codigoTipoTitulo), título " + titulo);
}

}  // namespace

// Sets the token address once, at construction. FDFeSSL is dereferenced here, so the base
// constructor must already have set it.
TBoletoW_BancoBrasil::TBoletoW_BancoBrasil(TBoletoWS& ABoletoWS) : TBoletoWSSOAP(ABoletoWS) {
    if (FOAuth) {
        const TVuziWebService& ws = *FDFeSSL;
        // The environment is read from FOAuth here, whereas DefinirServicoEAction reads it from
        // the web service settings; both have to name the same one for the token to match the
        // service called. A value other than taHomologacao selects production.
        FOAuth->SetURL(FOAuth->Ambiente == TpcnTipoAmbiente::taHomologacao
                           ? ws.Endereco("BancoBrasil.OAuth.Homologacao", bb::kOAuthHomologacao) + "/oauth/token"
                           : ws.Endereco("BancoBrasil.OAuth.Producao", bb::kOAuthProducao) + "/oauth/token");
    }
}

// Binds the two prefixes the request uses: soapenv for the envelope and sch for the data, the
// latter being the prefix GerarDados puts on its tags.
std::string TBoletoW_BancoBrasil::DefinirSoapEnvelopeAtributtes() {
    return "xmlns:soapenv=\"" + std::string(platform::soap::kEnvelopeNs) + "\" xmlns:sch=\"" + bbsoap::kNamespace +
           "\"";
}

// The envelope's prefix comes from FPSoapVersion, while DefinirSoapEnvelopeAtributtes binds the
// literal soapenv, so the two must agree. The data goes in without its XML declaration, which is
// legal only at the very start of a document.
void TBoletoW_BancoBrasil::DefinirEnvelopeSoap() {
    const std::string& p = FPSoapVersion;
    FPEnvelopeSoap = "<" + p + ":Envelope " + FPSoapEnvelopeAtributtes + ">" + "<" + p + ":Header/>" + "<" + p +
                     ":Body>" + DadosSemDeclaracao() + "</" + p + ":Body>" + "</" + p + ":Envelope>";
}

void TBoletoW_BancoBrasil::DefinirURL() {
    FPURL.clear();
    DefinirServicoEAction();
    DefinirAuthorization();
    FPVersaoServico = FDFeSSL->VersaoDF;
}

// The operation name serves twice: it is appended to the base address and sent as the SOAP action.
// A configured base address must therefore end where the name can follow directly.
void TBoletoW_BancoBrasil::DefinirServicoEAction() {
    const TVuziWebService& ws = *FDFeSSL;
    if (ws.Operacao != TOperacao::tpInclui) OperacaoNaoImplementada();
    FPServico = "registrarBoleto";
    FPURL = (ws.Ambiente == TpcnTipoAmbiente::taHomologacao
                 ? ws.Endereco("BancoBrasil.SOAP.Homologacao", bbsoap::kHomologacao)
                 : ws.Endereco("BancoBrasil.SOAP.Producao", bbsoap::kProducao)) +
            FPServico;
    FPSoapAction = FPServico;
}

void TBoletoW_BancoBrasil::DefinirAuthorization() {
    std::string token;
    if (FOAuth) {
        // The grant type is set first because the next line reads it back into the parameters, and
        // those must be complete before GerarToken runs.
        FOAuth->SetGrantType("client_credentials");
        FOAuth->ParamsOAuth = "grant_type=" + FOAuth->GrantType() + "&scope=" + FOAuth->Scope();
        if (!FOAuth->GerarToken())
            throw EVuziBoletoWSException(NomeDaClasse(typeid(*this)) +
                                         "Erro ao gerar token de Autenticação: " + FOAuth->ErroComunicacao());
        token = FOAuth->Token();
    }
    FPAuthorization = "Authorization: Bearer " + token;
}

// Refuses a title by throwing and returns normally otherwise. The kind's code is discarded here,
// since only the lookup's exception matters; a district made of blanks counts as missing.
void TBoletoW_BancoBrasil::ConferirTitulo(const TVuziTitulo& t, const std::string& ATitulo) const {
    const std::string& banco = FBoleto->Banco().Nome();
    // The service refuses a payer without district (its field 36 is obligatory).
    if (text::trim(t.Sacado().Bairro).empty())
        throw EVuziBoletoWSException(banco + ": bairro do pagador não informado (nomeBairroPagador), título " +
                                     ATitulo);
    (void)CodigoTipoTituloSOAP(banco, t.EspecieDoc, ATitulo);
}

void TBoletoW_BancoBrasil::GerarDados() {
    if (FTitulo == nullptr) return;
    if (FDFeSSL->Operacao != TOperacao::tpInclui) OperacaoNaoImplementada();
    const TVuziTitulo& t = *FTitulo;
    const TVuziCedente& c = FBoleto->Cedente();
    // Runs before the generator is touched, so a title without district or with an unknown kind
    // writes nothing. The code is looked up again below because the check does not return it.
    ConferirTitulo(t, t.NossoNumero());
    const int tipoTitulo = CodigoTipoTituloSOAP(FBoleto->Banco().Nome(), t.EspecieDoc, t.NossoNumero());
    nfe::TGerador& g = FGerador;
    // Must match the sch prefix bound in the envelope; it is cleared at the end so that later use
    // of the generator is not prefixed.
    g.Prefixo = "sch:";
    // An XML parser normalises a literal CR LF to LF, but a CR written as a character reference
    // survives.
    g.Opcoes.QuebraLinha = "&#13;\n";  // message lines keep their CR LF
    g.wGrupo("requisicao");
    g.wCampo(T::tcStr, "#01", "numeroConvenio", 1, 9, 1, c.Convenio);
    g.wCampo(T::tcStr, "#02", "numeroCarteira", 1, 4, 1, t.Carteira());
    g.wCampo(T::tcStr, "#03", "numeroVariacaoCarteira", 1, 4, 1, c.Modalidade);
    g.wCampo(T::tcStr, "#04", "codigoModalidadeTitulo", 1, 1, 1, "1");
    g.wCampo(T::tcStr, "#05", "dataEmissaoTitulo", 1, 10, 1, DataBB(t.DataDocumento));
    g.wCampo(T::tcStr, "#06", "dataVencimentoTitulo", 1, 10, 1, DataBB(t.Vencimento()));
    g.wCampo(T::tcDe2, "#07", "valorOriginalTitulo", 1, 15, 1, t.ValorDocumento().toDouble());

    // 1 a fixed value up to the date, 2 a percentage up to the date, 3 a value per day paid early.
    using D = TVuziTipoDesconto;
    const D td = t.TipoDesconto;
    // The amount is tested first: a zero discount gives 0 whatever its type, and fields 09 to 11
    // are then left out. With 5.00 and tdValorFixoAteDataInformada the code is 1, followed by the
    // date and valorDescontoTitulo 5.00. Types not named here fall to 2 and send the same figure
    // as a percentage.
    const char desconto = t.ValorDesconto <= platform::Currency()                                       ? '0'
                          : td == D::tdValorAntecipacaoDiaCorrido || td == D::tdValorAntecipacaoDiaUtil ? '3'
                          : td == D::tdValorFixoAteDataInformada                                        ? '1'
                                                                                                        : '2';
    g.wCampo(T::tcStr, "#08", "codigoTipoDesconto", 1, 1, 1, std::string(1, desconto));
    if (desconto != '0') g.wCampo(T::tcStr, "#09", "dataDescontoTitulo", 1, 10, 1, DataBB(t.DataDesconto));
    if (desconto == '2') g.wCampo(T::tcDe4, "#10", "percentualDescontoTitulo", 1, 5, 1, t.ValorDesconto.toDouble());
    if (desconto == '1' || desconto == '3')
        g.wCampo(T::tcDe2, "#11", "valorDescontoTitulo", 1, 15, 1, t.ValorDesconto.toDouble());
    g.wCampo(T::tcDe2, "#12", "valorAbatimentoTitulo", 1, 15, 1, t.ValorAbatimento.toDouble());
    if (t.DiasDeProtesto() > 0) g.wCampo(T::tcInt, "#13", "quantidadeDiaProtesto", 1, 3, 1, t.DiasDeProtesto());

    // 1 a value per day, 2 a monthly rate, 0 exempt (the service's code for no interest).
    using J = TVuziCodigoJuros;
    // Each code decides which field carries ValorMoraJuros: a daily value goes to field 16, a
    // monthly rate to field 15, and 0 sends neither.
    const int juros = t.CodigoMoraJuros == J::cjValorDia ? 1 : t.CodigoMoraJuros == J::cjTaxaMensal ? 2 : 0;
    // A kind the service has no code for would register a title without its interest.
    if (juros == 0 && t.CodigoMoraJuros != J::cjIsento && t.ValorMoraJuros > platform::Currency())
        throw EVuziBoletoWSException(NomeDaClasse(typeid(*this)) + "Tipo de juros " +
                                     CodigoJurosToStr(t.CodigoMoraJuros) + " sem código no serviço do banco");
    g.wCampo(T::tcInt, "#14", "codigoTipoJuroMora", 1, 1, 1, juros);
    if (juros == 2) g.wCampo(T::tcDe2, "#15", "percentualJuroMoraTitulo", 1, 5, 1, t.ValorMoraJuros.toDouble());
    else if (juros == 1) g.wCampo(T::tcDe2, "#16", "valorJuroMoraTitulo", 1, 19, 1, t.ValorMoraJuros.toDouble());

    // PercentualMulta holds either a percentage or an amount, depending on MultaValorFixo. A value
    // of 2 is sent as 2.00 in field 19 with code 1 when the flag is set, or as 2 percent in field
    // 20 with code 2 when it is not. Without a defined date the code is 0 and no fine is sent.
    const int multa = t.PercentualMulta > 0 && DataDefinida(t.DataMulta) ? (t.MultaValorFixo ? 1 : 2) : 0;
    g.wCampo(T::tcInt, "#17", "codigoTipoMulta", 1, 1, 1, multa);
    if (multa != 0) g.wCampo(T::tcStr, "#18", "dataMultaTitulo", 1, 10, 1, DataBB(t.DataMulta));
    if (multa == 1) g.wCampo(T::tcDe2, "#19", "valorMultaTitulo", 1, 19, 1, t.PercentualMulta);
    if (multa == 2) g.wCampo(T::tcDe2, "#20", "percentualMultaTitulo", 1, 7, 1, t.PercentualMulta);

    g.wCampo(T::tcStr, "#21", "codigoAceiteTitulo", 1, 1, 1, t.Aceite == TVuziAceiteTitulo::atSim ? "A" : "N");
    g.wCampo(T::tcStr, "#22", "codigoTipoTitulo", 1, 4, 1, std::to_string(tipoTitulo));
    g.wCampo(T::tcStr, "#23", "textoDescricaoTipoTitulo", 0, 30, 1, t.EspecieDoc);
    // Only the payment type that refuses a divergent value gives N; the others allow partial
    // receipt.
    g.wCampo(T::tcStr, "#24", "indicadorPermissaoRecebimentoParcial", 1, 1, 1,
             t.TipoPagamento == TTipo_Pagamento::tpNao_Aceita_Valor_Divergente ? "N" : "S");
    g.wCampo(T::tcStr, "#25", "textoNumeroTituloBeneficiario", 1, 15, 1,
             text::leftChars(t.SeuNumero, kTamanhoSeuNumero));
    g.wCampo(T::tcStr, "#26", "textoCampoUtilizacaoBeneficiario", 1, 25, 1, c.CodigoCedente);
    g.wCampo(T::tcStr, "#27", "codigoTipoContaCaucao", 1, 1, 1, "0");
    // Three zeros, 7 digits of agreement and 10 of title number fill the field's 20 characters:
    // 1234567 and 0000000042 give 00012345670000000042.
    g.wCampo(T::tcStr, "#28", "textoNumeroTituloCliente", 1, 20, 1,
             "000" + NDigitado(c.Convenio, 7) + NDigitado(t.NossoNumero(), 10));
    if (!t.Mensagem.empty())
        g.wCampo(T::tcStr, "#29", "textoMensagemBloquetoOcorrencia", 0, 220, 1, Linhas(t.Mensagem));

    const TVuziSacado& s = t.Sacado();
    g.wCampo(T::tcStr, "#30", "codigoTipoInscricaoPagador", 1, 1, 1, s.Pessoa != TVuziPessoa::pFisica ? "2" : "1");
    g.wCampo(T::tcStr, "#31", "numeroInscricaoPagador", 0, 15, 1, SoDigitos(s.CNPJCPF));
    g.wCampo(T::tcStr, "#32", "nomePagador", 0, 60, 1, Cortar(s.NomeSacado, kTamanhos.nome));
    g.wCampo(T::tcStr, "#33", "textoEnderecoPagador", 0, 60, 1, Cortar(s.Logradouro, kTamanhos.endereco));
    g.wCampo(T::tcStr, "#34", "numeroCepPagador", 0, 8, 1, s.CEP);
    g.wCampo(T::tcStr, "#35", "nomeMunicipioPagador", 0, 20, 1, Cortar(s.Cidade, kTamanhos.cidade));
    g.wCampo(T::tcStr, "#36", "nomeBairroPagador", 0, 20, 1, Cortar(s.Bairro, kTamanhos.bairro));
    g.wCampo(T::tcStr, "#37", "siglaUfPagador", 0, 2, 1, s.UF);
    if (!text::trim(s.Fone).empty()) g.wCampo(T::tcStr, "#38", "textoNumeroTelefonePagador", 0, 12, 1, s.Fone);
    const TVuziSacadoAvalista& a = s.SacadoAvalista;
    // The guarantor's document decides for the whole group: a name without a document sends none
    // of the three fields.
    if (!text::trim(a.CNPJCPF).empty()) {
        g.wCampo(T::tcStr, "#39", "codigoTipoInscricaoAvalista", 1, 1, 1, a.Pessoa != TVuziPessoa::pFisica ? "2" : "1");
        g.wCampo(T::tcStr, "#40", "numeroInscricaoAvalista", 0, 15, 1, SoDigitos(a.CNPJCPF));
        g.wCampo(T::tcStr, "#41", "nomeAvalistaTitulo", 0, 60, 1, Cortar(a.NomeAvalista, kTamanhos.nome));
    }
    g.wCampo(T::tcStr, "#42", "codigoChaveUsuario", 1, 8, 1,
             c.CedenteWS.KeyUser.empty() ? std::string("K9081726") : c.CedenteWS.KeyUser);
    g.wCampo(T::tcStr, "#43", "codigoTipoCanalSolicitacao", 1, 1, 1, "5");
    g.wGrupo("/requisicao");
    g.Prefixo.clear();
}

// The reply's body is looked up under the SOAP-ENV prefix, not the soapenv used in the request.
bool TRetornoEnvio_BancoBrasil::RetornoEnvio(int AIndex) { return RetornoDoCorpo(AIndex, "SOAP-ENV:Body"); }

// True means the reply could be read, not that the title was registered: the bank's own error is
// handed over in CodRetorno and MsgRetorno. An exception gives false and may leave r partly
// filled.
bool TRetornoEnvio_BancoBrasil::LerRetorno(TVuziBoletoRetornoWS& r) {
    try {
        // Tags are looked up by bare name, so the ns0 declaration and prefix are removed from the
        // text first; ns0:resposta becomes resposta.
        const std::string semDeclaracao =
            text::replaceAll(FLeitor.Arquivo.str(), " xmlns:ns0=\"" + std::string(bbsoap::kNamespace) + "\"", "");
        FLeitor.Arquivo = text::replaceAll(semDeclaracao, "ns0:", "");
        // A reply without resposta leaves r as it was and still returns true.
        if (FLeitor.rExtrai(1, "resposta").empty()) return true;
        r.JSONEnvio = FEnvWS;
        r.Header.Operacao = FVuziBoleto.Configuracoes().WebService.Operacao;
        const auto campo = [this](const char* tag) { return FLeitor.rCampo(T::tcStr, tag).AsString(); };
        r.CodRetorno = campo("codigoRetornoPrograma");
        r.OriRetorno = campo("nomeProgramaErro");
        r.MsgRetorno = campo("textoMensagemErro");
        auto& d = r.DadosRet;
        d.Excecao = campo("numeroPosicaoErroPrograma");
        d.ControleNegocial.OriRetorno = campo("codigoCliente");
        d.ControleNegocial.CodRetorno = campo("numeroContratoCobranca");
        d.IDBoleto.CodBarras = campo("codigoBarraNumerico");
        d.IDBoleto.LinhaDig = campo("linhaDigitavel");
        d.IDBoleto.NossoNum = campo("textoNumeroTITULOCobrancaBb");
    } catch (const std::exception&) { return false; }
    return true;
}

}  // namespace boleto::registro
