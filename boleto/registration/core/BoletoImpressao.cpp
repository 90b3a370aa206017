// Printing, exports and e-mail of the component and its titles through the linked renderer, and
// the standard instruction texts of a title.
#include <filesystem>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/BoletoFC.h"
#include "boleto/registration/core/Texto.h"
#include "platform/core/FormatFloat.h"
#include "platform/core/Text.h"
#include "foundation/UFuncoes.h"

namespace boleto::registro {

namespace text = platform::text;
using platform::Exception;

namespace {

TVuziBoletoFCClass& Renderizador(const TVuziBoleto& b) {
    if (b.VUZiBoletoFC() == nullptr) throw Exception("Nenhum componente \"VUZiBoletoFC\" associado");
    return *b.VUZiBoletoFC();
}

std::string Dinheiro(platform::Currency v) { return platform::formatFloat("R$ #,##0.00", v.toDouble()); }
std::string Dinheiro(double v) { return platform::formatFloat("R$ #,##0.00", v); }
std::string Data(TDateTime d) { return FormatarData(d, "dd/mm/yyyy"); }

// Text up to the first tag, tags ("<" to the matching ">") removed.
std::string SemTags(const std::string& s) {
    std::string r;
    int nivel = 0;
    for (char c : s) {
        if (c == '<') ++nivel;
        else if (c == '>' && nivel > 0) --nivel;
        else if (nivel == 0) r += c;
    }
    return r;
}

TStringList Dividir(const std::string& s) {
    const char sep = s.find(';') != std::string::npos ? ';' : ',';
    TStringList r;
    std::string atual;
    bool aspas = false;
    for (char c : s) {
        if (c == '"') aspas = !aspas;
        else if (c == sep && !aspas) r.push_back(text::trim(atual)), atual.clear();
        else atual += c;
    }
    if (!text::trim(atual).empty()) r.push_back(text::trim(atual));
    return r;
}

}  // namespace

void TVuziBoleto::Imprimir() {
    TVuziBoletoFCClass& r = Renderizador(*this);
    if (FBanco->Numero() == 0) throw Exception("Banco não definido, impossivel listar boleto");
    ChecarDadosObrigatorios();
    r.Imprimir();
}

void TVuziBoleto::Imprimir(int indice) {
    TVuziBoletoFCClass& r = Renderizador(*this);
    if (FBanco->Numero() == 0) throw Exception("Banco não definido, impossivel listar boleto");
    ChecarDadosObrigatorios();
    TIndiceTemporario i(r.IndiceImprimirIndividual, indice);
    r.Imprimir();
}

void TVuziBoleto::Imprimir(std::ostream& stream) {
    TVuziBoletoFCClass& r = Renderizador(*this);
    if (FBanco->Numero() == 0) throw Exception("Banco não definido, impossivel listar boleto");
    ChecarDadosObrigatorios();
    r.Imprimir(&stream);
}

void TVuziBoleto::Imprimir(int indice, std::ostream& stream) {
    TVuziBoletoFCClass& r = Renderizador(*this);
    if (FBanco->Numero() == 0) throw Exception("Banco não definido, impossivel listar boleto");
    ChecarDadosObrigatorios();
    TIndiceTemporario i(r.IndiceImprimirIndividual, indice);
    r.Imprimir(&stream);
}

std::string TVuziBoleto::GerarPDF() {
    TVuziBoletoFCClass& r = Renderizador(*this);
    ChecarDadosObrigatorios();
    return r.GerarPDF();
}

std::string TVuziBoleto::GerarPDF(int indice) {
    TVuziBoletoFCClass& r = Renderizador(*this);
    ChecarDadosObrigatorios();
    return r.GerarPDF(indice);
}

void TVuziBoleto::GerarPDF(std::ostream& stream) {
    TVuziBoletoFCClass& r = Renderizador(*this);
    ChecarDadosObrigatorios();
    r.GerarPDF(&stream);
}

void TVuziBoleto::GerarPDF(int indice, std::ostream& stream) {
    TVuziBoletoFCClass& r = Renderizador(*this);
    ChecarDadosObrigatorios();
    r.GerarPDF(indice, &stream);
}

void TVuziBoleto::GerarHTML() {
    TVuziBoletoFCClass& r = Renderizador(*this);
    ChecarDadosObrigatorios();
    r.GerarHTML();
}

void TVuziBoleto::GerarJPG() {
    TVuziBoletoFCClass& r = Renderizador(*this);
    ChecarDadosObrigatorios();
    r.GerarJPG();
}

void TVuziBoleto::EnviarEmail(const std::string& sPara, const std::string& sAssunto, const TStringList& anexos,
                              const TStringList& copias, bool enviaPDF, const TStringList& mensagem) {
    if (FMail == nullptr) throw Exception("Componente VUZiMail não associado");
    TVuziMail& m = *FMail;
    m.Clear();
    for (const std::string& para : Dividir(sPara)) m.AddAddress(para, {});
    m.SetSubject(sAssunto);
    if (!mensagem.empty()) {
        std::string corpo;
        for (const auto& l : mensagem) corpo += l + "\r\n";
        if (m.IsHTML()) m.SetBody(mensagem);
        m.SetAltBody(SemTags(corpo));
    }
    m.ClearAttachments();
    const auto nomeCurto = [](const std::string& f) { return std::filesystem::path(f).filename().string(); };
    TVuziBoletoFCClass& r = Renderizador(*this);
    if (enviaPDF) {
        const std::string pdf = GerarPDF();
        const std::string anexo =
            r.IndiceImprimirIndividual < 0 ? pdf : r.NomeArquivoPDFIndividual(r.IndiceImprimirIndividual);
        m.AddAttachment(anexo, nomeCurto(anexo), true);
    } else {
        GerarHTML();
        const std::string html = r.NomeArquivo();
        m.AddAttachment(html, nomeCurto(html), true);
    }
    for (const auto& c : copias) m.AddCC(c);
    for (const auto& a : anexos) m.AddAttachment(a, nomeCurto(a), true);
    m.Send();
}

void TVuziBoleto::AdicionarMensagensPadroes(const TVuziTitulo& T, TStringList& L) const {
    if (!ImprimirMensagemPadrao) return;
    const auto prazo = [&](const char* verboNo, const char* verboEm, TDateTime data, TVuziTipoDiasIntrucao tipo,
                           int dias) {
        if (!DataDefinida(data)) return;
        if (tipo == TVuziTipoDiasIntrucao::diUteis)
            L.push_back(std::string(verboNo) + std::to_string(std::max(dias, 1)) + "º dia útil após o vencimento");
        else
            L.push_back(std::string(verboEm) + std::to_string(platform::daysBetween(T.Vencimento(), data)) +
                        " dias corridos após o vencimento");
    };
    prazo("Protestar no ", "Protestar em ", T.DataProtesto(), T.TipoDiasProtesto(), T.DiasDeProtesto());
    prazo("Negativar no ", "Negativar em ", T.DataNegativacao(), T.TipoDiasNegativacao(), T.DiasDeNegativacao());
    if (T.ValorAbatimento != platform::Currency()) {
        std::string l = "Conceder abatimento de " + Dinheiro(T.ValorAbatimento);
        if (DataDefinida(T.DataAbatimento)) l += " para pagamento ate " + Data(T.DataAbatimento);
        L.push_back(l);
    }
    const auto desconto = [&](TVuziTipoDesconto k, TDateTime d, platform::Currency v) {
        using enum TVuziTipoDesconto;
        const bool percentual = k == tdPercentualAteDataInformada || k == tdPercentualSobreValorNominalDiaCorrido ||
                                k == tdPercentualSobreValorNominalDiaUtil;
        const double valor = percentual ? T.ValorDocumento().toDouble() * v.toDouble() / 100 : v.toDouble();
        const std::string ate = "Conceder desconto de " + Dinheiro(valor) + " para pagamento até " + Data(d);
        const std::string corrido = "Conceder desconto de " + Dinheiro(valor) + " por dia de antecipaçao corrido.";
        switch (k) {
            case tdNaoConcederDesconto:
                if (DataDefinida(d)) L.push_back(ate);
                else if (valor > 0) L.push_back(corrido);
                break;
            case tdValorFixoAteDataInformada:
            case tdPercentualAteDataInformada: L.push_back(DataDefinida(d) ? ate : std::string()); break;
            case tdValorAntecipacaoDiaCorrido:
            case tdPercentualSobreValorNominalDiaCorrido: L.push_back(corrido); break;
            case tdValorAntecipacaoDiaUtil:
            case tdPercentualSobreValorNominalDiaUtil:
                L.push_back("Conceder desconto de " + Dinheiro(valor) + " por dia de antecipaçao útil.");
                break;
            case tdCancelamentoDesconto: L.push_back({}); break;
        }
    };
    if (T.ValorDesconto != platform::Currency()) desconto(T.TipoDesconto, T.DataDesconto, T.ValorDesconto);
    if (T.ValorDesconto2 != platform::Currency()) desconto(T.TipoDesconto2, T.DataDesconto2, T.ValorDesconto2);
    if (T.ValorDesconto3 != platform::Currency()) desconto(T.TipoDesconto3, T.DataDesconto3, T.ValorDesconto3);
    if (T.ValorMoraJuros != platform::Currency()) {
        const bool mensal =
            T.CodigoMoraJuros == TVuziCodigoJuros::cjTaxaMensal || T.CodigoMoraJuros == TVuziCodigoJuros::cjValorMensal;
        const std::string valor = !mensal && T.CodigoMora() != "2" && T.CodigoMora() != "B"
                                      ? platform::formatFloat("R$ #,##0.00 por dia", T.ValorMoraJuros.toDouble())
                                      : platform::formatFloat("0.##", T.ValorMoraJuros.toDouble()) + "% ao mês";
        const std::string quando = DataDefinida(T.DataMoraJuros) && T.DataMoraJuros != T.Vencimento()
                                       ? "a partir de " + Data(T.DataMoraJuros)
                                       : std::string("após o vencimento");
        L.push_back("Cobrar juros de " + valor + " de atraso para pagamento " + quando + ".");
    }
    if (T.PercentualMulta != 0) {
        const double multa = T.MultaValorFixo
                                 ? T.PercentualMulta
                                 : quenzo::ArredondarABNT(2, T.PercentualMulta / 100 * T.ValorDocumento().toDouble());
        const std::string quando = DataDefinida(T.DataMulta) && T.DataMulta > T.Vencimento()
                                       ? "a partir de " + Data(T.DataMulta)
                                       : std::string("após o vencimento");
        L.push_back("Cobrar multa de R$" + platform::formatFloat("#,##0.00", multa) + " para pagamento " + quando +
                    ".");
    }
    if (DataDefinida(T.DataLimitePagto)) {
        if (T.DataLimitePagto > T.Vencimento())
            L.push_back("Não Receber após " + std::to_string(platform::daysBetween(T.Vencimento(), T.DataLimitePagto)) +
                        " dias");
        else L.push_back("Não Receber após o Vencimento");
    }
}

// --- title

void TVuziTitulo::Imprimir() {
    Renderizador(FVUZiBoleto);
    if (FVUZiBoleto.ListadeBoletos().empty()) throw Exception("Nenhum Título encontrado na Lista de Boletos");
    FVUZiBoleto.Imprimir(Indice());
}

void TVuziTitulo::Imprimir(std::ostream& stream) {
    Renderizador(FVUZiBoleto);
    if (FVUZiBoleto.ListadeBoletos().empty()) throw Exception("Nenhum Título encontrado na Lista de Boletos");
    FVUZiBoleto.Imprimir(Indice(), stream);
}

std::string TVuziTitulo::GerarPDF() {
    Renderizador(FVUZiBoleto);
    if (FVUZiBoleto.ListadeBoletos().empty()) throw Exception("Nenhum Título encontrado na Lista de Boletos");
    return FVUZiBoleto.GerarPDF(Indice());
}

void TVuziTitulo::GerarPDF(std::ostream& stream) {
    Renderizador(FVUZiBoleto);
    if (FVUZiBoleto.ListadeBoletos().empty()) throw Exception("Nenhum Título encontrado na Lista de Boletos");
    FVUZiBoleto.GerarPDF(Indice(), stream);
}

void TVuziTitulo::EnviarEmail(const std::string& sPara, const std::string& sAssunto, const TStringList& anexos,
                              const TStringList& copias, bool enviaPDF, const TStringList& mensagem) {
    TVuziBoletoFCClass& r = Renderizador(FVUZiBoleto);
    if (FVUZiBoleto.ListadeBoletos().empty()) throw Exception("Nenhum Título encontrado na Lista de Boletos");
    if (FVUZiBoleto.MAIL() == nullptr) throw Exception("Nenhum componente \"VUZiMail\" associado");
    r.IndiceImprimirIndividual = Indice();
    struct Voltar {
        TVuziBoletoFCClass& r;
        ~Voltar() { r.IndiceImprimirIndividual = -1; }
    } voltar{r};
    FVUZiBoleto.EnviarEmail(sPara, sAssunto, anexos, copias, enviaPDF, mensagem);
}

}  // namespace boleto::registro
