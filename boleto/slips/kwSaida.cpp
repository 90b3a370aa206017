/*
 * Turns a slip into the texts its outputs show and, for the web service, into one JSON text.
 * PrepararTextosBoleto is the common path: it sets default texts, lets the bank's rule replace
 * them, tidies them, stores NossoNumero_Calc in the title and builds the instruction lines last.
 * Preparar and Webservice both run it inside NaSaida, so a failure in either carries the same
 * prefix. The helpers choose wording and number formats by bank code, which must already have
 * three digits when it reaches them.
 */
#include "boleto/slips/kwSaida.h"

#include "boleto/slips/kwBancos.h"
#include "boleto/slips/kwCobrancaRotinas.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"

#include <nlohmann/json.hpp>

namespace boleto {

namespace {

// Later date first, as in the sentence it feeds; daysBetween takes them the other way round. The
// 15th against the 10th gives "5".
std::string Dias(platform::Date depois, platform::Date antes) {
    return std::to_string(platform::daysBetween(antes, depois));
}

std::string Data(platform::Date d) { return platform::formatDateBR(d); }

// Substring with positions counted from 1. A start of 0 or past the end gives an empty text where
// substr alone could throw, and a length beyond the end is cut: Copy("ABCDE", 4, 9) is "DE".
std::string Copy(const std::string& s, std::size_t i, std::size_t n) {
    return i >= 1 && i - 1 < s.size() ? s.substr(i - 1, n) : std::string();
}

void LinhasCedente(const TkwTitulo& t, std::vector<std::string>& linhas) {
    const TkwEndereco& e = t.Cedente().Endereco();
    linhas.push_back(std::string(t.BoletoFastReport ? "Beneficiário: " : "Cedente: ") + t.Cedente().Nome + "   " +
                     "CNPJ: " + FormatarCPFCNPJ(t.Cedente().NumeroCPFCGC, "J", true));
    // An address with no filled part adds no line, so the instructions get no blank entry.
    if (const std::string endereco = EnderecoEmUmaLinha(e); !endereco.empty()) linhas.push_back(endereco);
}

// Adds exactly one interest line. The caller has already excluded a zero ValorMoraJuros, which may
// be an amount or a percentage depending on TipoJuros.
void LinhaJuros(const TkwTitulo& t, const std::string& banco, std::vector<std::string>& linhas) {
    using platform::Currency;
    const Currency cem = Currency::parse("100");
    const auto porDia = [&](Currency j) {
        std::string linha = "Cobrar juros de " + FormatarMoeda(j) + " por dia de atraso";
        if (DataDefinida(t.DataMoraJuros)) linha += " para pagamento a partir de " + Data(t.DataMoraJuros);
        linhas.push_back(linha);
    };
    // Bank 748 always prints an amount per day, so a percentage is converted first. With laCNAB400
    // the rate counts as daily: 1000.00 at 0.1 gives 1000 * 0.1 / 100 = 1.00. In other layouts it
    // counts as monthly: 3 / 30 * 1000 / 100 = 1.00 as well.
    if (banco == "748") {
        Currency j = t.ValorMoraJuros;
        if (t.TipoJuros != TTipoJuros::tiValorJuros)
            j = t.LayoutArquivo == TLayoutArquivo::laCNAB400
                    ? t.ValorDocumento * t.ValorMoraJuros / cem
                    : t.ValorMoraJuros / Currency::parse("30") * t.ValorDocumento / cem;
        porDia(j);
    } else if (t.TipoJuros == TTipoJuros::tiPercentualJuros) {
        const std::string p = platform::formatFloat("0.##%", t.ValorMoraJuros.toDouble());
        // The start date is printed only when it says more than the due date does; an unset date
        // or one equal to DataVencimento gives "após o vencimento".
        if (DataDefinida(t.DataMoraJuros) && t.DataMoraJuros != t.DataVencimento)
            linhas.push_back("Cobrar juros de " + p + " ao Mês " + "para pagamento a partir de " +
                             Data(t.DataMoraJuros));
        else linhas.push_back("Cobrar juros de " + p + " ao Mês" + " após o vencimento");
    } else {
        porDia(t.ValorMoraJuros);
    }
}

// The order of the blocks is the printed order, and Webservice numbers its Instrucao keys from it,
// so moving a block renumbers them.
std::vector<std::string> LinhasInstrucao(const TkwTitulo& t, const std::string& banco) {
    using platform::Currency;
    std::vector<std::string> linhas;
    if (t.ExibirCedenteInstr) LinhasCedente(t, linhas);
    // Strictly later than the due date, so the count is at least 1: due on the 10th and protest on
    // the 15th prints "Protestar 5 dias".
    if (t.DataProtesto > t.DataVencimento)
        linhas.push_back(
            "Protestar " + Dias(t.DataProtesto, t.DataVencimento) +
            (t.ProtestarEm() == "U" ? " dias úteis após o vencimento" : " dias corridos após o vencimento"));
    if (t.ProtestarEm() == "N")
        linhas.push_back("Negativar  " + Dias(t.DataNegativacao, t.DataVencimento) +
                         " dias corridos após o vencimento");
    // With a date the discount is one amount valid until that day; without one the same field is
    // read as an amount per day of early payment.
    if (t.ValorDesconto != Currency()) {
        if (DataDefinida(t.DataDesconto))
            linhas.push_back("Conforme acordo comercial, conceder desconto de " + FormatarMoeda(t.ValorDesconto) +
                             "  para pagamento até " + Data(t.DataDesconto));
        else linhas.push_back("Conceder desconto de " + FormatarMoeda(t.ValorDesconto) + " por dia de antecipação");
    }
    if (t.PercMultaAtraso > Currency()) {
        // Bank 041 with instruction 18 or 20 prints the percentage itself. Other cases print
        // money: 250.00 at 2 percent gives 250 * 2 / 100, "R$ 5,00".
        if (banco == "041" && (t.Instrucao1 == 18 || t.Instrucao1 == 20))
            linhas.push_back("Após 01 dias do vencimento, cobrar " +
                             platform::formatFloat("##0.0", t.PercMultaAtraso.toDouble()) +
                             (t.Instrucao1 == 18 ? "% de multa." : "% de multa por mês ou por fração."));
        else
            linhas.push_back("Cobrar multa de " +
                             FormatarMoeda(t.ValorDocumento * t.PercMultaAtraso / Currency::parse("100")) +
                             " após o vencimento");
    }
    if (t.ValorMoraJuros != Currency()) LinhaJuros(t, banco, linhas);
    // The title's own instructions go last and unchanged; they may hold line breaks, which
    // Webservice splits.
    linhas.insert(linhas.end(), t.Instrucoes().begin(), t.Instrucoes().end());
    return linhas;
}

// The nosso número as the bank rules and the numbering use it, from its display text.
std::string NossoNumeroCalculado(const TkwTitulo& t, const std::string& banco, const std::string& texto) {
    // Skips the first two characters and takes the next fifteen, which leaves out the dash and
    // digit: "14123456789012345-6" gives "123456789012345".
    if (banco == "104" && t.TipoLayout == TTipoLayout::tlSIGCB) return Copy(texto, 3, 15);
    // Keeps what follows the first slash, check digit included: "09/12345678901-P" gives
    // "12345678901P". A text without a slash falls through to the general case at the end.
    if (banco == "237" && texto.find('/') != std::string::npos) {
        std::string resto = texto.substr(texto.find('/') + 1);
        std::erase(resto, '-');
        return resto;
    }
    // Drops the first three digits once the separators are gone: "109/12345678-9" becomes
    // "109123456789", then "123456789".
    if (banco == "341") return Copy(ExtrairDigitos(texto), 4, std::string::npos);
    return ExtrairAlfanumericos(texto);
}

}  // namespace

std::string FormatarMoeda(platform::Currency pValor) {
    return "R$ " + platform::formatFloat("#,##0.00", pValor.toDouble());
}

std::string CodigoBancoComDigito(const TkwBanco& ABanco) {
    if (ABanco.Codigo() == "748") return "748-X";
    if (ABanco.Codigo() == "085") return "085-1";
    return ABanco.Codigo() + "-" + ABanco.Digito();
}

// The order of steps matters: the rule works on the default texts, NossoNumero_Calc comes from the
// final display number, and the instruction lines need the padded bank code.
TkwTextosBoleto PrepararTextosBoleto(TkwTitulo& ATitulo) {
    TkwTextosBoleto textos;
    textos.AgenciaCodigoCedente =
        ATitulo.Cedente().ContaBancaria().CodigoAgencia + "/" + ATitulo.Cedente().CodigoCedente;
    // DigitoNossoNumero runs outside the try below, so its failure ends the preparation instead of
    // falling back to default texts.
    textos.NossoNumero = ATitulo.NossoNumero + "-" + ATitulo.DigitoNossoNumero();
    textos.Carteira = ATitulo.Carteira;
    textos.UsoBanco = ATitulo.UsoBanco();
    textos.NomeSacado = ATitulo.Sacado.Nome;
    textos.CodigoBanco = FormatarCampo(ATitulo.Cedente().ContaBancaria().Banco.Codigo(), 3, false, '0');
    if (textos.CodigoBanco == "237" &&
        platform::text::upper(ATitulo.Cedente().Nome).find("VORTELMA") != std::string::npos)
        textos.UsoBanco = "Vortelma";
    // A null rule leaves the defaults in place, as does EOperacaoBancoAusente; other exceptions
    // pass through. EspecieDocumento has no default here and stays empty unless the rule fills it.
    if (const TkwRegraBanco* regra = ObterClasseBanco(textos.CodigoBanco)) {
        try {
            regra->FormatarBoleto(ATitulo, textos.AgenciaCodigoCedente, textos.NossoNumero, textos.Carteira,
                                  textos.EspecieDocumento);
        } catch (const EOperacaoBancoAusente&) {
            // The default texts stay.
        }
    }
    // A digit the account lacks leaves no dash behind ("1606- / 123-" prints "1606 / 123").
    std::string& agencia = textos.AgenciaCodigoCedente;
    // After an erase p stays put, because the next character has moved into that place; a kept
    // dash is stepped over, or the loop would find it again forever. The end test comes first so
    // that p + 1 is not read past the text.
    for (std::size_t p = agencia.find('-'); p != std::string::npos; p = agencia.find('-', p)) {
        if (p + 1 == agencia.size() || agencia[p + 1] == ' ' || agencia[p + 1] == '/') agencia.erase(p, 1);
        else ++p;
    }
    // A number from the integration replaces even the rule's text, and must do so before the next
    // line derives NossoNumero_Calc from it.
    if (!ATitulo.NossoNumero_Integracao().empty()) textos.NossoNumero = ATitulo.NossoNumero_Integracao();
    ATitulo.NossoNumero_Calc() = NossoNumeroCalculado(ATitulo, textos.CodigoBanco, textos.NossoNumero);
    textos.Instrucoes = LinhasInstrucao(ATitulo, textos.CodigoBanco);
    return textos;
}

void TkwTitulo::Preparar() {
    // The returned texts are dropped; what remains is the NossoNumero_Calc set in this title.
    NaSaida([this] { PrepararTextosBoleto(*this); });
}

// Number joins street with a comma, and the filled parts are then joined with " - ". Street "Rua
// A", number "10", city "Santos" and state "SP" give "Rua A, 10 - Santos - SP".
std::string EnderecoEmUmaLinha(const TkwEndereco& e) {
    std::string rua = e.Rua;
    if (!e.Numero.empty()) rua += (rua.empty() ? "" : ", ") + e.Numero;
    std::string linha;
    for (const std::string& parte :
         {rua, e.Bairro.empty() ? std::string() : "Bairro " + e.Bairro, e.Cidade, e.CEP.str(), e.Estado.str()})
        if (!parte.empty()) linha += (linha.empty() ? "" : " - ") + parte;
    return linha;
}

namespace {

// "Rua, Numero, Bairro - Cidade-UF - CEP 00000000": the parts that are filled.
std::string LinhaEndereco(const TkwEndereco& e) {
    std::string linha = e.Rua;
    // "0" and "000" count as no number. The state is printed only together with a city.
    if (!e.Numero.empty() && e.Numero != "0" && e.Numero != "000") linha += ", " + e.Numero;
    if (!e.Bairro.empty()) linha += ", " + e.Bairro;
    if (!e.Cidade.empty()) linha += " - " + e.Cidade + "-" + e.Estado.str();
    if (!e.CEP.str().empty()) linha += " - CEP " + e.CEP.str();
    return linha;
}

std::string Valor(platform::Currency v) { return platform::formatFloat("#,###,##0.00", v.toDouble()); }

}  // namespace

std::string TkwTitulo::Webservice() {
    return NaSaida([this] {
        // Must precede CodigoBarra below, since it sets NossoNumero_Calc, the form the bank rules
        // and the numbering use.
        const TkwTextosBoleto textos = PrepararTextosBoleto(*this);
        const TkwBanco& banco = Cedente().ContaBancaria().Banco;
        // ordered_json keeps insertion order, so the sequence of assignments is the order of the
        // keys in the answer.
        nlohmann::ordered_json j;
        j["NomeEmpresa"] = Cedente().Nome;
        j["CNPJEmpresa"] = Cedente().NumeroCPFCGC;
        j["LocalPagamento"] = LocalPagamento();
        j["AgenciaCodCedente"] = textos.AgenciaCodigoCedente;
        j["NossoNumero"] = textos.NossoNumero;
        j["DataDoc"] = Data(DataDocumento);
        j["NroDoc"] = NumeroDocumento;
        j["NomeCliente"] = Sacado.Nome;
        j["CNPJ"] = Sacado.NumeroCPFCGC;
        j["Endereco"] = LinhaEndereco(Sacado.Endereco());
        int n = 0;
        for (const std::string& linha : textos.Instrucoes) {
            std::size_t inicio = 0;
            // Splits at CR, LF or CRLF and skips empty pieces; n runs on across all entries.
            // "A\r\n\r\nB" gives Instrucao1 "A" and Instrucao2 "B". When inicio equals the size,
            // one last empty pass moves it beyond and ends the loop.
            while (inicio <= linha.size()) {
                std::size_t fim = linha.find_first_of("\r\n", inicio);
                if (fim == std::string::npos) fim = linha.size();
                if (fim > inicio) j["Instrucao" + std::to_string(++n)] = linha.substr(inicio, fim - inicio);
                if (fim + 1 < linha.size() && linha[fim] == '\r' && linha[fim + 1] == '\n') ++fim;
                inicio = fim + 1;
            }
        }
        j["Carteira"] = textos.Carteira;
        j["DataVencto"] = Data(DataVencimento);
        j["Agencia"] = Cedente().ContaBancaria().CodigoAgencia;
        j["CodCedente"] = Cedente().CodigoCedente;
        j["CodBanco"] = CodigoBancoComDigito(banco);
        j["NomeBanco"] = banco.Nome();
        const TkwCobCodBar codigoBarra = CodigoBarra();
        j["LinhaDigitavel"] = codigoBarra.LinhaDigitavel();
        j["CodBarras"] = codigoBarra.Codigo;
        const platform::Currency zero;
        // The adjustment keys are left out, not sent as zero, when there is nothing to adjust.
        // With 100.00, additions of 5.00 and a rebate of 2.00, VALORCOBRADO is the formatted
        // 103.00.
        if (ValorOutrosAcrescimos > zero) j["VALOROUTROSACRESC"] = Valor(ValorOutrosAcrescimos);
        if (ValorOutrosAcrescimos > zero || ValorAbatimento > zero)
            j["VALORCOBRADO"] = Valor(ValorDocumento + ValorOutrosAcrescimos - ValorAbatimento);
        if (ValorAbatimento > zero) j["VALORABATIMENTO"] = Valor(ValorAbatimento);
        j["VALOR"] = Valor(ValorDocumento);
        j["SacadorAvalista"] = SacadorAvalista().Nome;
        j["SacadorAvalistaCNPJ"] = SacadorAvalista().NumeroCPFCGC;
        j["Aceite"] = AceiteDocumento == TAceiteDocumento::adSim ? "S" : "N";
        j["txid"] = TxId();
        j["CopiaECola"] = PixQRCode();
        // Compact output. The replace handler puts U+FFFD in place of invalid UTF-8 bytes, where
        // the default handler would throw and lose the whole answer.
        return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    });
}

}  // namespace boleto
