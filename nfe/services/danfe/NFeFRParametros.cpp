// The printout's settings and status texts, the events and the number-range voiding.
#include "foundation/xml/Conversao.h"
#include "nfe/services/danfe/NFeDANFEFR.h"
#include "platform/core/Text.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace nfe {

using namespace danfe;
using platform::text::trim;

namespace {

// An empty date gives empty text, so the protocol line built from it then holds just the number
// and a trailing space.
std::string dataHoraOuNada(Timestamp t) { return DataVazia(t) ? std::string() : FormatarDataHora(t); }

// These codes pick the cancellation caption in the default branch of CarregaParametros, where they
// are tested before the denial codes.
bool cancelamento(int cStat) { return cStat == 101 || cStat == 151 || cStat == 155; }
// Used twice in CarregaParametros, for the denial line in Mensagem0 and for the protocol caption,
// so both follow the same list of codes.
bool denegacao(int cStat) { return cStat == 110 || cStat == 301 || cStat == 302 || cStat == 303; }

std::string textoAmbiente(TpcnTipoAmbiente a) {
    return a == TpcnTipoAmbiente::taProducao ? "PRODUÇÃO" : "HOMOLOGAÇÃO - SEM VALOR FISCAL";
}

// "dd/mm/yyyy hh:nn:ss" exactly; nullopt otherwise.
std::optional<Timestamp> lerDataHora(const std::string& s) {
    unsigned d, m, y, h, n, sec;
    char extra;
    // The final %c is there to catch leftovers: "05/03/2024 14:30:00" converts six values, while
    // the same text followed by "x" converts seven and is refused. The field widths stop a number
    // at two digits, or four for the year.
    if (std::sscanf(s.c_str(), "%2u/%2u/%4u %2u:%2u:%2u%c", &d, &m, &y, &h, &n, &sec, &extra) != 6) return std::nullopt;
    auto ymd =
        std::chrono::year_month_day(std::chrono::year(static_cast<int>(y)), std::chrono::month(m), std::chrono::day(d));
    // The scan checks the shape alone, so 31/02/2024 gets this far and is refused by ok(). The
    // calendar type knows nothing of the time of day, hence the separate limits.
    if (!ymd.ok() || h > 23 || n > 59 || sec > 59) return std::nullopt;
    return platform::makeTimestamp(static_cast<int>(y), m, d, h, n, sec);
}

}  // namespace

// Stacks one more line onto the status text by reading the field back and rewriting it.
// CarregaParametros blanks the field before its first call. Adding "SEM VALOR FISCAL" and then
// "NFE CANCELADA" leaves the two on separate lines, in the order of the calls.
void TVuziNFeFRClass::AdicionaMensagem0(const std::string& msg) {
    auto& f = Tabela("Parametros")->DataSet().FieldByName("Mensagem0");
    std::string m = f.AsString();
    if (!m.empty()) m += "\r\n";
    m += msg;
    Tabela("Parametros")->Texto("Mensagem0", trim(m));
}

// Fills one row in three passes: defaults, then what depends on the note, then the owner's
// settings. A later write to the same field replaces the earlier one, so the order of the passes
// matters. With no note, or one without an ID, the middle pass is skipped and the row is still
// stored, so the printouts that need just the settings can call it too.
void TVuziNFeFRClass::CarregaParametros() {
    TTabelaDANFe& t = *Tabela("Parametros");
    t.Recriar();
    TVuziNFeDANFEFR& o = *FOwner;
    t.Novo();
    t.Texto("poscanhoto", "");
    t.Texto("poscanhotolayout", "");
    t.Texto("ResumoCanhoto", "");
    t.Texto("Mensagem0", "");
    t.Texto("Contingencia_ID", "");
    // This is the default text; the contingency branch below blanks it again.
    t.Texto("ConsultaAutenticidade", "Consulta de autenticidade no portal nacional da NF-e\r" + o.PortalNacionalNFe +
                                         "/portal ou no site da Sefaz autorizadora");
    t.Logico("ExibeICMSDesoneradoComoDesconto", o.ExibeICMSDesoneradoComoDesconto);
    t.Texto("poscanhoto", std::to_string(static_cast<int>(o.PosCanhoto)));
    t.Texto("poscanhotolayout", std::to_string(static_cast<int>(o.PosCanhotoLayout)));
    if (FNFe && !FNFe->infNFe.ID.empty()) {
        const TNFe& n = *FNFe;
        int cStat = n.procNFe.cStat;
        // A text set by the owner replaces the generated summary as a whole; the two are not
        // combined.
        if (o.ExibeResumoCanhoto) {
            t.Texto("ResumoCanhoto",
                    !o.TextoResumoCanhoto.empty()
                        ? o.TextoResumoCanhoto
                        : "Emissão: " + FormatarData(n.Ide.dEmi) + "  Dest/Reme: " + n.Dest.xNome +
                              "  Valor Total: " + FormatarComMascara(n.Total.ICMSTot.vNF.toDouble(), ",0.00"));
        }
        // These tests are independent, so several lines can appear at once: a test-environment
        // note without a protocol gets both "SEM VALOR FISCAL" and "Sem Autorização de Uso da
        // SEFAZ". Their order here is the printed order.
        if (n.Ide.tpAmb == TpcnTipoAmbiente::taHomologacao) AdicionaMensagem0("SEM VALOR FISCAL");
        if (cStat == 101 || cStat == 135 || cStat == 151 || cStat == 155 || o.Cancelada)
            AdicionaMensagem0("NFE CANCELADA");
        if (denegacao(cStat)) AdicionaMensagem0("NFe DENEGADA pelo Fisco");
        // Either source of a protocol, the owner's text or the note's own number, is enough to
        // suppress this line.
        if (o.Protocolo.empty() && n.procNFe.nProt.empty()) AdicionaMensagem0("Sem Autorização de Uso da SEFAZ");
        if (n.Ide.tpImp == TpcnTipoImpressao::tiSimplificado) AdicionaMensagem0("EMISSÃO NORMAL");

        using enum TpcnTipoEmissao;
        // Prepared ahead of the switch because the DPEC, offline and default branches share it.
        std::string protocoloData = n.procNFe.nProt + " " + dataHoraOuNada(n.procNFe.dhRecbto);
        switch (n.Ide.tpEmis) {
            case teContingencia:
            // Both of these emission types show a second key computed from the note in place of a
            // protocol, and drop the authenticity text.
            case teFSDA: {
                // The key generator belongs to the component, so an owner without one cannot print
                // these notes. The exception leaves before Gravar is reached at the end of the
                // method.
                if (!o.VUZiNFe()) throw EVuziNFeDANFEFR("Propriedade VUZiNFe não assinalada.");
                std::string chave = o.VUZiNFe()->GerarChaveContingencia(n);
                t.Texto("ChaveAcesso_Descricao", "CHAVE DE ACESSO");
                t.Texto("Contingencia_ID", chave);
                t.Texto("Contingencia_Descricao", "DADOS DA NF-E");
                t.Texto("Contingencia_Valor", FormatarChaveDeAcesso(chave));
                t.Texto("ConsultaAutenticidade", "");
                break;
            }
            case teDPEC:
                // A note that has since received its protocol prints as authorized. Until then the
                // owner's Protocolo is taken as the DPEC registration number, and the value is not
                // written at all when that is empty too.
                if (!n.procNFe.nProt.empty()) {
                    t.Texto("Contingencia_Descricao", "PROTOCOLO DE AUTORIZAÇÃO DE USO");
                    t.Texto("Contingencia_Valor", protocoloData);
                } else {
                    t.Texto("Contingencia_Descricao", "NÚMERO DE REGISTRO DPEC");
                    if (!o.Protocolo.empty()) t.Texto("Contingencia_Valor", o.Protocolo);
                }
                break;
            case teOffLine:
                t.Texto("Contingencia_Valor", protocoloData);
                t.Texto("nProt", n.procNFe.nProt);
                t.DataHora("dhRecbto", n.procNFe.dhRecbto);
                break;
            // Covers the remaining emission types. Cancellation is tested first, then denial, and
            // authorization is what is left.
            default: {
                t.Texto("ChaveAcesso_Descricao", "CHAVE DE ACESSO");
                t.Texto("Contingencia_ID", "");
                if (o.Cancelada || cancelamento(cStat))
                    t.Texto("Contingencia_Descricao", "PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO");
                else if (denegacao(cStat)) t.Texto("Contingencia_Descricao", "PROTOCOLO DE DENEGAÇÃO DE USO");
                else t.Texto("Contingencia_Descricao", "PROTOCOLO DE AUTORIZAÇÃO DE USO");
                // A protocol text set by the owner takes precedence over the one stored in the
                // note.
                if (o.Protocolo.empty()) {
                    if (n.procNFe.nProt.empty()) {
                        t.Texto("Contingencia_Valor", "NFe sem Autorização de Uso da SEFAZ");
                    } else {
                        t.Texto("Contingencia_Valor", protocoloData);
                        t.Texto("nProt", n.procNFe.nProt);
                        t.DataHora("dhRecbto", n.procNFe.dhRecbto);
                    }
                } else {
                    t.Texto("Contingencia_Valor", o.Protocolo);
                    // The text is split at its first dash: "123 - 05/03/2024 14:30:00" gives nProt
                    // "123" and the date after it. The slashes in the date keep it clear of the
                    // split. Without a dash the whole text is the number and no date is written.
                    std::size_t traco = o.Protocolo.find('-');
                    if (traco != std::string::npos) {
                        t.Texto("nProt", trim(o.Protocolo.substr(0, traco)));
                        auto dh = lerDataHora(trim(o.Protocolo.substr(traco + 1)));
                        // A date that cannot be read becomes the empty date instead of stopping
                        // the printout.
                        t.DataHora("dhRecbto", dh ? *dh : kDataVazia);
                    } else {
                        t.Texto("nProt", trim(o.Protocolo));
                    }
                }
                break;
            }
        }
        t.Inteiro("QtdeItens", n.Det.Count());
    }
    // The owner's own watermark goes after the status lines and is added outside the note block,
    // so it appears even when there is no note. The separator is left out when no status line
    // precedes it.
    std::string m0 = t.DataSet().FieldByName("Mensagem0").AsString();
    if (!m0.empty()) m0 += "\n\r";
    t.Texto("Mensagem0", m0 + o.MarcaDaguaMSG);
    t.Texto("LogoExpandido", o.ExpandeLogoMarca ? "1" : "0");
    t.Texto("Sistema", o.Sistema.empty() ? std::string("Emitido pelo sistema de vendas") : o.Sistema);
    t.Texto("Usuario", o.Usuario.empty() ? std::string() : " - " + o.Usuario);
    t.Texto("Site", o.Site);
    t.Texto("Email", o.Email);
    t.Texto("Desconto", o.ImprimeDescPorPercentual ? "%" : "VALOR");
    t.Texto("TotalLiquido", o.ImprimeTotalLiquido ? "LÍQUIDO" : "TOTAL");
    t.Inteiro("LinhasPorPagina", 0);
    t.Texto("ExpandirDadosAdicionaisAuto", o.ExpandirDadosAdicionaisAuto ? "S" : "N");
    t.Texto("sDisplayFormat", ",0.%.*d");
    t.Inteiro("iFormato", static_cast<int>(o.CasasDecimais().Formato));
    t.Texto("Mask_qCom", o.CasasDecimais().MaskqCom);
    t.Texto("Mask_vUnCom", o.CasasDecimais().MaskvUnCom);
    t.Inteiro("Casas_qCom", o.CasasDecimais().qCom());
    t.Inteiro("Casas_vUnCom", o.CasasDecimais().vUnCom());
    t.Inteiro("ImprimeDescAcrescItem", static_cast<int>(o.ImprimeDescAcrescItem));
    // Logo may hold either a file path or the image itself, and the test below tells them apart.
    if (!o.Logo.empty()) {
        t.Texto("Imagem", o.Logo);
        std::error_code ec;
        std::string bytes;
        // Long text or text with a NUL byte cannot be a usable path, so it is not tried as one.
        // Passing ec makes a failed file query return false instead of throwing, and the value is
        // then used as image content. Content that is valid UTF-8 is turned back into one byte per
        // character: C3 BF becomes FF.
        if (o.Logo.size() < 4096 && o.Logo.find('\0') == std::string::npos &&
            std::filesystem::is_regular_file(o.Logo, ec)) {
            std::ifstream in(o.Logo, std::ios::binary);
            std::ostringstream all;
            all << in.rdbuf();  // istreambuf_iterator trips -Wnull-dereference at -O2
            bytes = std::move(all).str();
        } else {
            // the logo's own bytes, carried in the text
            bytes = platform::text::isValidUtf8(o.Logo) ? platform::text::utf8ToLatin1(o.Logo) : o.Logo;
        }
        t.Bytes("LogoCarregado", bytes);
    }
    t.Gravar();
}

// Writes one row per event. The layout is defined before Recriar builds the table, and both happen
// even without events, so the table then exists with no rows.
void TVuziNFeFRClass::CarregaDadosEventos() {
    using platform::db::FieldType;
    TTabelaDANFe& t = *Tabela("Eventos");
    t.Definir({{"DescricaoTipoEvento", FieldType::Varchar, 0, 150},
               {"Modelo", FieldType::Varchar, 0, 2},
               {"Serie", FieldType::Varchar, 0, 3},
               {"Numero", FieldType::Varchar, 0, 9},
               {"MesAno", FieldType::Varchar, 0, 5},
               {"Barras", FieldType::Varchar, 0, 44},
               {"ChaveAcesso", FieldType::Varchar, 0, 60},
               {"cOrgao", FieldType::Integer},
               {"tpAmb", FieldType::Varchar, 0, 100},
               {"dhEvento", FieldType::Timestamp},
               {"TipoEvento", FieldType::Varchar, 0, 6},
               {"DescEvento", FieldType::Varchar, 0, 100},
               {"nSeqEvento", FieldType::Integer},
               {"versaoEvento", FieldType::Varchar, 0, 10},
               {"cStat", FieldType::Integer},
               {"xMotivo", FieldType::Varchar, 0, 100},
               {"nProt", FieldType::Varchar, 0, 20},
               {"dhRegEvento", FieldType::Timestamp},
               {"xJust", FieldType::TextBlob},
               {"xCondUso", FieldType::TextBlob},
               {"xCorrecao", FieldType::TextBlob}});
    t.Recriar();
    if (!FEvento) return;
    // Without the component there is no line-break marker, and the correction text below is stored
    // unchanged.
    std::string quebra = FOwner->VUZiNFe() ? FOwner->VUZiNFe()->QuebradeLinha() : std::string();
    for (const TDANFeEvento& e : *FEvento) {
        const std::string& k = e.chNFe;
        // Takes a 1-based position in the access key. The size check keeps substr from throwing on
        // a short key, which yields empty or shortened text instead.
        auto parte = [&](std::size_t de, std::size_t n) {
            return k.size() >= de - 1 ? k.substr(de - 1, n) : std::string();
        };
        t.Novo();
        t.Texto("DescricaoTipoEvento", e.DescricaoTipoEvento);
        t.Texto("Modelo", parte(21, 2));
        t.Texto("Serie", parte(23, 3));
        t.Texto("Numero", parte(26, 9));
        // The key holds the year before the month, so one that starts with 352403 gives "03/24".
        t.Texto("MesAno", parte(5, 2) + "/" + parte(3, 2));
        t.Texto("Barras", k);
        t.Texto("ChaveAcesso", FormatarChaveDeAcesso(k));
        t.Inteiro("cOrgao", e.cOrgao);
        t.Texto("tpAmb", textoAmbiente(e.tpAmb));
        t.DataHora("dhEvento", e.dhEvento);
        t.Texto("TipoEvento", e.TipoEvento);
        t.Texto("DescEvento", e.DescEvento);
        t.Inteiro("nSeqEvento", e.nSeqEvento);
        t.Texto("versaoEvento", e.versaoEvento);
        t.Inteiro("cStat", e.cStat);
        t.Texto("xMotivo", e.xMotivo);
        t.Texto("nProt", e.nProt);
        t.DataHora("dhRegEvento", e.dhRegEvento);
        // A correction letter fills the conditions and the correction; other events fill the
        // justification instead.
        if (e.CartaCorrecao) {
            // Breaks the conditions into lines, after "com:" where the list begins and after each
            // semicolon.
            t.Texto("xCondUso", ReplaceAll(ReplaceAll(e.xCondUso, "com: I", "com:\r I"), ";", ";\r"));
            t.Texto("xCorrecao", quebra.empty() ? e.xCorrecao : ReplaceAll(e.xCorrecao, quebra, "\r"));
        } else {
            t.Texto("xJust", e.xJust);
        }
        t.Gravar();
    }
}

// Loads the settings row first, then at most one row for the voided range. The settings do not
// depend on there being a range, so they are refreshed even when FInutilizacao is null and this
// table stays empty.
void TVuziNFeFRClass::CarregaDadosInutilizacao() {
    using platform::db::FieldType;
    CarregaParametros();
    TTabelaDANFe& t = *Tabela("Inutilizacao");
    t.Definir({{"ID", FieldType::Varchar, 0, 44},
               {"CNPJ", FieldType::Varchar, 0, 20},
               {"nProt", FieldType::Varchar, 0, 20},
               {"Modelo", FieldType::Integer},
               {"Serie", FieldType::Integer},
               {"Ano", FieldType::Integer},
               {"nNFIni", FieldType::Integer},
               {"nNFFin", FieldType::Integer},
               {"xJust", FieldType::Varchar, 0, 50},
               {"versao", FieldType::Varchar, 0, 20},
               {"TpAmb", FieldType::Varchar, 0, 32},
               {"verAplic", FieldType::Varchar, 0, 20},
               {"cStat", FieldType::Integer},
               {"xMotivo", FieldType::Varchar, 0, 50},
               {"cUF", FieldType::Varchar, 0, 2},
               {"dhRecbto", FieldType::Timestamp}});
    t.Recriar();
    if (!FInutilizacao) return;
    const TDANFeInutilizacao& i = *FInutilizacao;
    t.Novo();
    // Letters in front of the number are dropped, so "ID35" would be stored as "35".
    t.Texto("ID", SomenteDigitos(i.Id));
    t.Texto("CNPJ", FormatarCNPJ(i.CNPJ));
    t.Texto("nProt", i.nProt);
    t.Inteiro("Modelo", i.Modelo);
    t.Inteiro("Serie", i.Serie);
    t.Inteiro("Ano", i.Ano);
    t.Inteiro("nNFIni", i.nNFIni);
    t.Inteiro("nNFFin", i.nNFFin);
    t.Texto("xJust", i.xJust);
    t.Texto("versao", i.versao);
    t.Texto("TpAmb", textoAmbiente(i.tpAmb));
    t.Texto("verAplic", i.verAplic);
    t.Inteiro("cStat", i.cStat);
    t.Texto("xMotivo", i.xMotivo);
    // The numeric state code is stored as its two letters, for example 35 as SP.
    t.Texto("cUF", CodigoUFToUF(i.cUF));
    t.DataHora("dhRecbto", i.dhRecbto);
    t.Gravar();
}

}  // namespace nfe
