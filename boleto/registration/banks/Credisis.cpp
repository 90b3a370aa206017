/*
 * Writes the SOAP request that registers a new title with the cooperative's service and reads the
 * reply into the common return record. GerarDados writes the title as XML through the shared
 * generator, and DefinirEnvelopeSoap puts the body data between a header holding the credentials
 * and the closing tags. EnvelopeParaLog later searches that same envelope text, so the token
 * markers are constants used by both. DefinirServicoEAction and GerarDados each check the
 * operation, since inclusion is the one operation handled here. On the way back, RetornoEnvio
 * names the body element and LerRetorno picks the fields by the response tag it finds.
 */
#include "boleto/registration/banks/Credisis.h"

#include <cstdlib>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "boleto/slips/kwCobrancaRotinas.h"
#include "foundation/xml/TextoXML.h"
#include "platform/core/Text.h"
#include "platform/soap/Envelope.h"

namespace boleto::registro {

namespace text = platform::text;
using T = nfe::TpcnTipoCampo;

namespace credisis {

// The check digit comes from the modulo 11 result r: 0 gives "1", 1 gives "0", and another value
// gives 11 - r. With r = 4, branch 1234, agreement 567 and number 89 the result is "097" "7"
// "1234" "000567" "000089", 20 characters in all.
std::string NossoNumeroCredisis(const std::string& agencia, const std::string& convenio, const std::string& nosso) {
    std::string digitos = nosso;
    // The modulo routine is given digits only; a letter or sign in the number counts as 0 there,
    // while the text returned is built from the number as received.
    for (char& c : digitos)
        if (c < '0' || c > '9') c = '0';
    const int r = std::atoi(boleto::CalcularModulo11(digitos, 9, true).c_str());
    const std::string dv = r == 0 ? "1" : r == 1 ? "0" : std::to_string(11 - r);
    return "097" + dv + NDigitado(agencia, 4) + NDigitado(convenio, 6) + NDigitado(nosso, 6);
}

}  // namespace credisis

namespace {

// The blanks belong to the marker: the envelope is built with this exact text and the log mask
// looks for it, so a change made in one place alone would leave the token unmasked.
const char* const kAbreToken = "      <token>";
const char* const kFechaToken = "</token>";

// A code other than fixed value or percentage falls to 3.
int TipoMulta(TVuziCodigoMulta c) {
    return c == TVuziCodigoMulta::cmValorFixo ? 1 : c == TVuziCodigoMulta::cmPercentual ? 2 : 3;
}

// Values per day and per month share code 1, monthly and daily rates share code 2, and the
// remaining codes give 3.
int TipoJuros(TVuziCodigoJuros c) {
    using J = TVuziCodigoJuros;
    return c == J::cjValorDia || c == J::cjValorMensal ? 1 : c == J::cjTaxaMensal || c == J::cjTaxaDiaria ? 2 : 3;
}

}  // namespace

// The urn and urn1 prefixes declared here are the ones DefinirEnvelopeSoap writes on Chave and
// gerarBoletos; renaming one here means renaming it there, or the XML has an undeclared prefix.
std::string TBoletoW_Credisis::DefinirSoapEnvelopeAtributtes() {
    return "xmlns:soapenv=\"" + std::string(platform::soap::kEnvelopeNs) +
           "\" xmlns:urn=\"urn:CredisisBoletoInterface\" xmlns:urn1=\"urn:CredisisBoletoInterface-CredisisWebService\"";
}

void TBoletoW_Credisis::DefinirEnvelopeSoap() {
    const TVuziCedente& c = FBoleto->Cedente();
    const std::string& p = FPSoapVersion;
    // The credentials are escaped: a secret holding "<" or "&" must not change the envelope.
    FPEnvelopeSoap = "<" + p + ":Envelope " + FPSoapEnvelopeAtributtes + ">" + "  <" + p + ":Header>" +
                     "    <urn:Chave>" + kAbreToken + nfe::EscaparXML(c.CedenteWS.ClientSecret) + kFechaToken +
                     "      <convenio>" + nfe::EscaparXML(c.Convenio) + "</convenio>" + "    </urn:Chave>" +
                     "  </soapenv:Header>" + "<" + p + ":Body>" + "  <urn1:gerarBoletos>" +
                     "     <layout>default</layout>" + DadosSemDeclaracao() + "  </urn1:gerarBoletos>" + "</" + p +
                     ":Body>" + "</" + p + ":Envelope>";
    // SOAP 1.1's own type: with none the HTTP client would label the XML as a form.
    FPMimeType = "text/xml";
}

// Replaces what stands between the token markers with eight asterisks, whatever its length, so the
// log does not show how long the secret is. The secret was escaped when the envelope was built, so
// it cannot hold "</token>" itself, and the first closing marker after the opening one is the real
// end.
std::string TBoletoW_Credisis::EnvelopeParaLog() const {
    const auto i = FPEnvelopeSoap.find(kAbreToken);
    // The second search starts at the opening marker and is skipped when there is none; npos then
    // passes on to f, so the single test below covers both missing markers.
    const auto f = i == std::string::npos ? i : FPEnvelopeSoap.find(kFechaToken, i);
    if (f == std::string::npos) return FPEnvelopeSoap;
    const std::size_t inicio = i + std::string_view(kAbreToken).size();
    return FPEnvelopeSoap.substr(0, inicio) + "********" + FPEnvelopeSoap.substr(f);
}

void TBoletoW_Credisis::DefinirURL() {
    // Run first so that an operation other than inclusion is turned away before an address is set.
    DefinirServicoEAction();
    // Production and homologation share the address.
    FPURL = FDFeSSL->Endereco("Credisis.SOAP", credisis::kServico) + "/v2/ws?wsdl";
    FPVersaoServico = FDFeSSL->VersaoDF;
}

void TBoletoW_Credisis::DefinirServicoEAction() {
    if (FDFeSSL->Operacao != TOperacao::tpInclui) OperacaoNaoImplementada();
    FPSoapAction = "INCLUSAO";
}

// Writes one boleto group inside boletos; a group name starting with "/" closes the group opened
// earlier, so the order of the calls is the nesting of the XML. Without a title nothing is
// written.
void TBoletoW_Credisis::GerarDados() {
    if (FTitulo == nullptr) return;
    if (FDFeSSL->Operacao != TOperacao::tpInclui) OperacaoNaoImplementada();
    const TVuziTitulo& t = *FTitulo;
    const TVuziCedente& c = FBoleto->Cedente();
    nfe::TGerador& g = FGerador;
    g.Opcoes.QuebraLinha = "&#13;\n";  // instruction lines keep their CR LF
    g.wGrupo("boletos");
    g.wGrupo("boleto");
    const TVuziSacado& s = t.Sacado();
    // The guarantor's document decides whether the group exists; a guarantor with a name alone is
    // left out.
    if (!s.SacadoAvalista.CNPJCPF.empty()) {
        g.wGrupo("avalista");
        g.wCampo(T::tcStr, "#01", "nome", 1, 40, 1, s.SacadoAvalista.NomeAvalista);
        g.wCampoCNPJCPF("#02", "#03", s.SacadoAvalista.CNPJCPF);
        g.wGrupo("/avalista");
    }
    g.wGrupo("pagador");
    g.wCampo(T::tcStr, "#04", "nome", 1, 60, 1, s.NomeSacado);
    // Sent for companies only, and filled with the same name as the field above.
    if (s.Pessoa == TVuziPessoa::pJuridica) g.wCampo(T::tcStr, "#05", "nomeFantasia", 1, 60, 1, s.NomeSacado);
    g.wCampo(T::tcStr, "#06", "cpfCnpj", 1, 14, 1, s.CNPJCPF);
    g.wGrupo("endereco");
    g.wCampo(T::tcStr, "#07", "endereco", 1, 40, 1, s.Logradouro);
    g.wCampo(T::tcStr, "#08", "bairro", 1, 15, 1, s.Bairro);
    g.wCampo(T::tcStr, "#09", "cep", 8, 8, 1, s.CEP);
    g.wCampo(T::tcStr, "#10", "cidade", 1, 15, 1, s.Cidade);
    g.wCampo(T::tcStr, "#11", "uf", 2, 2, 1, s.UF);
    g.wCampo(T::tcStr, "#12", "numero", 2, 10, 1, s.Numero);
    g.wGrupo("/endereco");
    g.wGrupo("contatos");
    g.wGrupo("item");
    g.wCampo(T::tcStr, "#13", "contato", 2, 10, 1, s.Fone);
    g.wCampo(T::tcInt, "#14", "tipoContato", 1, 1, 1, 1);
    g.wGrupo("/item");
    g.wGrupo("/contatos");
    g.wGrupo("/pagador");

    g.wCampo(T::tcStr, "#15", "documento", 11, 11, 1, t.NumeroDocumento);
    g.wCampo(T::tcDat, "#16", "dataEmissao", 10, 10, 1, t.DataDocumento);
    g.wCampo(T::tcDat, "#17", "dataVencimento", 10, 10, 1, t.Vencimento());
    g.wCampo(T::tcDat, "#18", "dataLimitePagamento", 10, 10, 1, t.DataLimitePagto);
    g.wCampo(T::tcDe2, "#19", "valor", 1, 15, 1, t.ValorDocumento().toDouble());
    g.wCampo(T::tcStr, "#20", "nossonumero", 1, 30, 1,
             credisis::NossoNumeroCredisis(c.Agencia(), c.Convenio, t.NossoNumero()));
    g.wCampo(T::tcInt, "#21", "quantidadeParcelas", 1, 3, 1, t.Parcela());
    g.wCampo(T::tcInt, "#22", "intervaloParcela", 1, 3, 1, t.TotalParcelas());
    static const std::pair<const char*, const char*> kEspecies[] = {
        {"DMI", "03"}, {"DSI", "05"}, {"NP", "12"}, {"RC", "17"}, {"AP", "20"}, {"ME", "21"}, {"NF", "23"}};
    // The match is exact and case-sensitive. A species outside the table writes no codigoEspecie
    // at all: "NP" sends 12, "np" sends nothing.
    for (const auto& [e, codigo] : kEspecies)
        if (t.EspecieDoc == e) g.wCampo(T::tcStr, "#23", "codigoEspecie", 1, 15, 1, codigo);

    using N = TVuziCodigoNegativacao;
    // Codes other than the two tested go as type 1, and the group is written for each title, with
    // or without protest days.
    const char* protesto = t.CodigoNegativacao == N::cnProtestarCorrido ? "2"
                           : t.CodigoNegativacao == N::cnNegativarUteis ? "0"
                                                                        : "1";
    g.wGrupo("protesto");
    g.wCampo(T::tcStr, "#24", "tipo", 1, 1, 1, protesto);
    g.wCampo(T::tcInt, "#25", "dias", 1, 2, 1, t.DiasDeProtesto());
    g.wGrupo("/protesto");
    std::string instrucao;
    // Each message line ends with CR LF, the last one too, and these two characters count towards
    // the field's limit of 100.
    for (const std::string& l : t.Mensagem) instrucao += l + "\r\n";
    g.wCampo(T::tcStr, "#26", "instrucao", 1, 100, 1, instrucao);

    // Shared by fine and interest, which have the same layout. The grace period is the distance in
    // days between due date and charge date, without sign: due on the 10th and charged from the
    // 12th gives 2. The same type goes into both the carencia group and the outer one.
    const auto encargo = [&g, &t](const char* grupo, double valor, TDateTime data, int tipo) {
        g.wGrupo(grupo);
        g.wCampo(T::tcDe2, "#27", "valor", 1, 15, 1, valor);
        g.wGrupo("carencia");
        g.wCampo(T::tcInt, "#28", "dias", 1, 3, 1, std::abs(platform::daysBetween(t.Vencimento(), data)));
        g.wCampo(T::tcInt, "#29", "tipo", 1, 1, 1, tipo);
        g.wGrupo("/carencia");
        g.wCampo(T::tcInt, "#30", "tipo", 1, 1, 1, tipo);
        g.wGrupo("/" + std::string(grupo));
    };
    // Both an amount and a date are needed, as the grace period is worked out from the date;
    // otherwise the group is absent.
    if (t.PercentualMulta > 0 && DataDefinida(t.DataMulta))
        encargo("multa", t.PercentualMulta, t.DataMulta, TipoMulta(t.CodigoMulta));
    if (t.ValorMoraJuros > platform::Currency() && DataDefinida(t.DataMoraJuros))
        encargo("juros", t.ValorMoraJuros.toDouble(), t.DataMoraJuros, TipoJuros(t.CodigoMoraJuros));

    using C = TVuziCodigoDesconto;
    // Worked out once from the title's CodigoDesconto and sent with each of the three discounts: 3
    // for none, 2 for a fixed value, 1 for the rest.
    const int tipoDesconto = t.CodigoDesconto == C::cdSemDesconto ? 3 : t.CodigoDesconto == C::cdValorFixo ? 2 : 1;
    const auto desconto = [&g, tipoDesconto](const char* grupo, platform::Currency valor, TDateTime data) {
        // A discount of zero or less leaves its group out, so desconto2 may be sent without
        // desconto1.
        if (valor <= platform::Currency()) return;
        g.wGrupo(grupo);
        g.wCampo(T::tcDe2, "#31", "valor", 1, 15, 1, valor.toDouble());
        g.wCampo(T::tcDat, "#32", "data", 10, 10, 1, data);
        g.wCampo(T::tcInt, "#33", "tipo", 1, 1, 1, tipoDesconto);
        g.wGrupo("/" + std::string(grupo));
    };
    desconto("desconto1", t.ValorDesconto, t.DataDesconto);
    desconto("desconto2", t.ValorDesconto2, t.DataDesconto2);
    desconto("desconto3", t.ValorDesconto3, t.DataDesconto3);
    g.wGrupo("/boleto");
    g.wGrupo("/boletos");
}

// The reply's body is sought under the prefix SOAP-ENV, which is not the soapenv of the request.
bool TRetornoEnvio_Credisis::RetornoEnvio(int AIndex) { return RetornoDoCorpo(AIndex, "SOAP-ENV:Body"); }

// Tells the two known replies apart by their response tag. A reply with neither still returns true
// with just the HTTP code, the sent text and the operation filled; an exception while reading
// returns false and keeps what was already set.
bool TRetornoEnvio_Credisis::LerRetorno(TVuziBoletoRetornoWS& r) {
    nfe::TLeitor& l = FLeitor;
    const auto str = [&l](const char* tag) { return l.rCampo(T::tcStr, tag).AsString(); };
    try {
        r.HTTPResultCode = FHTTPResultCode;
        r.JSONEnvio = FEnvWS;
        r.Header.Operacao = FVuziBoleto.Configuracoes().WebService.Operacao;
        // The tags are looked up by bare name below, so the namespace prefix has to go before the
        // first extraction.
        l.Arquivo = text::replaceAll(l.Arquivo.str(), "ns1:", "");
        auto& d = r.DadosRet;
        if (!l.rExtrai(1, "gerarBoletosResponse").empty()) {
            d.ControleNegocial.OriRetorno = str("idWeb");
            d.ControleNegocial.NSU = str("numeroSequencial");
            d.IDBoleto.NossoNum = str("nossonumero");
            d.IDBoleto.LinhaDig = str("linhaDigitavel");
            d.IDBoleto.CodBarras = str("codigoBarras");
            d.TituloRet.DataLimitePagto = l.rCampo(T::tcDat, "dataLimitePagamento").AsDateTime();
            r.CodRetorno = str("code");
            d.Excecao = str("message");
        } else if (!l.rExtrai(1, "buscarBoletosResponse").empty() && !l.rExtrai(2, "item").empty()) {
            // A query reply is read only when it holds an item; an empty result leaves the title
            // fields untouched.
            d.ControleNegocial.OriRetorno = str("idWeb");
            d.TituloRet.Sacado.CNPJCPF = str("cpfCnpj");
            d.IDBoleto.NossoNum = str("nossonumero");
            d.TituloRet.NumeroDocumento = str("documento");
            d.TituloRet.Parcela = l.rCampo(T::tcInt, "parcela").AsInteger();
        }
    } catch (const std::exception&) { return false; }
    return true;
}

}  // namespace boleto::registro
