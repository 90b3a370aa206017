/*
 * Writes and reads the CNAB 240 collection files of Banco do Brasil. GerarRemessaCNAB240 takes
 * both headers from the first title, writes segments P, Q and, with interest or a fine, R for each
 * title, and closes with two trailers whose counts come from the size of the record list.
 * LerRetorno checks the width of the first record; LerRetornoCNAB240 then validates the header,
 * keeps its data in one work title and refills that title from the T and U segments. The builders
 * join fixed-width pieces, so a field's position depends on the widths of all pieces before it.
 */
#include "boleto/remittance/kwCob001.h"

#include "boleto/remittance/kwCobCampos.h"
#include "boleto/remittance/kwCobranca.h"
#include "platform/core/Text.h"

namespace boleto {

namespace {

using namespace cnab;
using enum TEspecieDocumento;
using enum TTipoOcorrencia;
using platform::text::trim;

constexpr std::string_view kCodigo = "001";
constexpr std::string_view kNome = "BANCO DO BRASIL";
constexpr int kLargura = 240;

// A kind without a case goes out as "99" and raises nothing, whereas Movimento refuses an
// occurrence it does not list.
std::string Especie(TEspecieDocumento e) {
    switch (e) {
        case edCheque: return "01";
        case edDuplicataMercantil: return "02";
        case edDuplicataMercantialIndicacao: return "03";
        case edDuplicataServico: return "04";
        case edDuplicataServicoIndicacao: return "05";
        case edDuplicataRural: return "06";
        case edLetraCambio: return "07";
        case edNotaCreditoComercial: return "08";
        case edNotaCreditoExportacao: return "09";
        case edNotaCreditoIndustrial: return "10";
        case edNotaCreditoRural: return "11";
        case edNotaPromissoria: return "12";
        case edNotaPromissoriaRural: return "13";
        case edTriplicataMercantil: return "14";
        case edTriplicataServico: return "15";
        case edNotaSeguro: return "16";
        case edRecibo: return "17";
        case edFatura: return "18";
        case edNotaDebito: return "19";
        case edMensalidadeEscolar: return "21";
        case edParcelaConsorcio: return "22";
        default: return "99";
    }
}

// Two characters for positions 61 and 62 of segment P. A value outside the four cases ends in
// Falhar, whose message identifies the title by its numbers.
std::string Emissao(const TkwTitulo& t) {
    switch (t.EmissaoBoleto) {
        case TEmissaoBoleto::ebBancoEmite: return "11";
        case TEmissaoBoleto::ebClienteEmite: return "22";
        case TEmissaoBoleto::ebBancoReemite: return "41";
        case TEmissaoBoleto::ebBancoNaoReemite: return "52";
    }
    Falhar(Mensagem(mensagens::kEmissaoInvalida, {t.NossoNumero, t.SeuNumero}));
}

// Written at positions 16 and 17 of segments Q and R. Waiving interest and changing the payer's
// name or address share code "31". An occurrence with no case stops the file instead of sending a
// default movement.
std::string Movimento(const TkwTitulo& t) {
    switch (t.TipoOcorrencia) {
        case toRemessaRegistrar: return "01";
        case toRemessaBaixar: return "02";
        case toRemessaConcederAbatimento: return "04";
        case toRemessaCancelarAbatimento: return "05";
        case toRemessaAlterarVencimento: return "06";
        case toRemessaConcederDesconto: return "07";
        case toRemessaCancelarDesconto: return "08";
        case toRemessaProtestar: return "09";
        case toRemessaCancelarInstrucaoProtesto: return "10";
        case toRemessaDispensarJuros:
        case toRemessaAlterarNomeEnderecoSacado: return "31";
        default: break;
    }
    Falhar(Mensagem(mensagens::kOcorrenciaInvalida, {t.NossoNumero, t.SeuNumero}));
}

// The code is compared as text, so its leading zeros count. GerarRemessaCNAB240 runs this on the
// first title before it writes the headers, and on each title in its loop.
void ChecarBanco(const TkwTitulo& t) {
    if (CodigoBancoTitulo(t) != kCodigo) Falhar(Mensagem(mensagens::kTituloDeOutroBanco, {t.NossoNumero, kCodigo, kNome}));
}

// Fills the 20 positions of the agreement field: nine digits of Convenio, then the complement,
// then blanks. Convênio 1234567 with complement 0014 becomes 0012345670014 and seven blanks.
std::string ConvenioCompleto(const TkwTitulo& t) { return A(N(t.Convenio, 9) + t.Compl_Conv, 20); }

// The "1" after the ten blanks lands on position 143, where LerRetornoCNAB240 expects "2", so a
// remittance read back as a return is refused. Date, time and file number come from the
// collection, the account holder from the title.
std::string HeaderArquivo(const TkwCobranca& c, const TkwTitulo& t) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    return std::string(kCodigo) + "0000" + "0" + Brancos(9) + Inscricao240(t.Cedente.TipoInscricao) +
           N(t.Cedente.NumeroCPFCGC, 14) + ConvenioCompleto(t) + N(conta.CodigoAgencia, 5) + N(conta.DigitoAgencia, 1) +
           N(conta.NumeroConta, 12) + N(conta.DigitoConta, 1) + " " + A(t.Cedente.Nome, 30) + A(kNome, 30) +
           Brancos(10) + "1" + ddmmyyyy(platform::dateOf(c.DataArquivo)) + hhmmss(c.DataArquivo) +
           N(c.NumeroArquivo, 6) + "030" + Zeros(5) + Brancos(20) + Brancos(20) + Brancos(11) + Brancos(3) + Zeros(3) +
           Brancos(2) + Brancos(10);
}

// The inscription number has 15 digits here against 14 in the file header, which moves the
// agreement and the account one position to the right: the agency starts at 54, not 53.
std::string HeaderLote(const TkwCobranca& c, const TkwTitulo& t) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    return std::string(kCodigo) + "0001" + "1" + "R" + "01" + Brancos(2) + "020" + " " +
           Inscricao240(t.Cedente.TipoInscricao) + N(t.Cedente.NumeroCPFCGC, 15) + ConvenioCompleto(t) +
           N(conta.CodigoAgencia, 5) + N(conta.DigitoAgencia, 1) + N(conta.NumeroConta, 12) + N(conta.DigitoConta, 1) +
           " " + A(t.Cedente.Nome, 30) + Brancos(40) + Brancos(40) + N(c.NumeroArquivo, 8) +
           ddmmyyyy(platform::dateOf(c.DataArquivo)) + Zeros(8) + Brancos(10) + A(t.Convenio_Lider, 7) + Brancos(16);
}

std::string Inicio(int seq, char segmento) { return std::string(kCodigo) + "0001" + "3" + N(seq, 5) + segmento + " "; }

std::string SegmentoP(const TkwTitulo& t, int seq) {
    const TkwContaBancaria& conta = t.Cedente.ContaBancaria;
    const bool juros = Positivo(t.ValorMoraJuros);
    const bool desconto = Positivo(t.ValorDesconto);
    std::string protesto = "3", diasProtesto = "00";
    // Protest is tested first, so it wins when both dates fall after the due date. Due on 10 March
    // with protest on 15 March gives "1" and "05"; if neither date is later, "3" and "00" stay.
    if (t.DataProtesto > t.DataVencimento) {
        protesto = "1";
        diasProtesto = DiasNoCampo(DiasEntre(t.DataVencimento, t.DataProtesto), 2, "dias de protesto");
    } else if (t.DataNegativacao > t.DataVencimento) {
        protesto = "8";
        diasProtesto = DiasNoCampo(DiasEntre(t.DataVencimento, t.DataNegativacao), 2, "dias de negativação");
    }
    // Write-off is decided apart from protest, so both can go out for one title. Its field has
    // three digits: 30 days after the due date gives "1" and "030".
    const bool baixa = t.DataBaixa > t.DataVencimento;
    // Nosso número starts at 38, where the return reader looks for it; an empty one becomes 20
    // zeros, and a longer one is cut to 17 characters before padding. Interest or discount without
    // its date keeps its code and amount and sends eight zeros as the date.
    return Inicio(seq, 'P') + N(t.OcorrenciaOriginal, 2) + N(conta.CodigoAgencia, 5) + N(conta.DigitoAgencia, 1) +
           N(conta.NumeroConta, 12) + N(conta.DigitoConta, 1) + " " +
           (t.NossoNumero.empty() ? Zeros(20) : A(platform::text::leftChars(t.NossoNumero, 17), 20)) +
           UmDigito(t.Operacao(), t) + "1" + (t.Carteira == "11" ? "2" : "1") + Emissao(t) + A(t.NumeroDocumento, 15) +
           ddmmyyyy(t.DataVencimento) + Centavos(t.ValorDocumento, 15) + Zeros(5) + " " + Especie(t.EspecieDocumento) +
           (t.AceiteDocumento == TAceiteDocumento::adSim ? "A" : "N") + ddmmyyyy(t.DataDocumento) +
           (juros ? (t.TipoJuros == TTipoJuros::tiPercentualJuros ? "2" : "1") : "0") +
           (juros && Depois0(t.DataMoraJuros) ? ddmmyyyy(t.DataMoraJuros) : Zeros(8)) +
           (juros ? Centavos(t.ValorMoraJuros, 15) : Zeros(15)) + (desconto ? "1" : "0") +
           (desconto && Depois0(t.DataDesconto) ? ddmmyyyy(t.DataDesconto) : Zeros(8)) +
           (desconto ? Centavos(t.ValorDesconto, 15) : Zeros(15)) + Centavos(t.ValorIOF, 15) +
           Centavos(t.ValorAbatimento, 15) + A(t.SeuNumero, 25) + protesto + diasProtesto + (baixa ? "1" : "0") +
           (baixa ? DiasNoCampo(DiasEntre(t.DataVencimento, t.DataBaixa), 3, "dias de baixa") : Zeros(3)) + "09" + Zeros(10) + " ";
}

std::string SegmentoQ(const TkwTitulo& t, int seq) {
    const TkwPessoa& s = t.Sacado;
    // Inscription code "0" means no guarantor: the number and the name then go out as zeros and
    // blanks, even if the title holds values for them.
    const std::string avalista = Inscricao240(t.SacadorAvalista.TipoInscricao);
    const bool semAvalista = avalista == "0";
    return Inicio(seq, 'Q') + Movimento(t) + InscricaoSacado240(s.TipoInscricao) + N(s.NumeroCPFCGC, 15) + A(s.Nome, 40) +
           A(s.Endereco.Rua, 40) + A(s.Endereco.Bairro, 15) + Z(s.Endereco.CEP.str(), 8) + A(s.Endereco.Cidade, 15) +
           R(s.Endereco.Estado.str(), 2) + avalista + (semAvalista ? Zeros(15) : N(t.SacadorAvalista.NumeroCPFCGC, 15)) +
           (semAvalista ? Brancos(40) : A(t.SacadorAvalista.Nome, 40)) + Zeros(3) + Brancos(20) + Brancos(8);
}

std::string SegmentoR(const TkwTitulo& t, int seq) {
    // A title with interest and no fine also gets this segment, so the fine fields need their zero
    // form. The fine is a percentage with two implied decimals: 2.00 ends its 15 digits in 200.
    const bool multa = Positivo(t.PercMultaAtraso);
    return Inicio(seq, 'R') + Movimento(t) + "0" + "00000000" + Zeros(15) + "0" + "00000000" + Zeros(15) +
           (multa ? "2" : "0") + (multa ? ddmmyyyy(t.DataVencimento) : Zeros(8)) +
           (multa ? Centavos(t.PercMultaAtraso, 15) : Zeros(15)) + Brancos(10) + Brancos(40) + Brancos(40) +
           Brancos(20) + Zeros(8) + Zeros(3) + Zeros(5) + " " + Zeros(12) + " " + " " + "0" + Brancos(9);
}

}  // namespace

// Exact match on the code over a short table; a code not listed gives an empty string and not an
// error, so a return with such a code is still read.
std::string TkwBanco001::VerificaOcorrenciaOriginal(std::string_view pOcorrencia) {
    static constexpr std::pair<std::string_view, std::string_view> kTextos[] = {
        {"02", "02-Entrada confirmada"},
        {"03", "03-Entrada rejeitada"},
        {"04", "04-Transferencia de carteira/entrada"},
        {"05", "05-Transferencia de carteira/baixa"},
        {"06", "06-Liquidação"},
        {"09", "09-Baixa"},
        {"11", "11-Titulos em carteira /em ser/"},
        {"12", "12-Confirmação recebimento instrução de abatimento"},
        {"13", "13-Confirmação recebimento instrução de cancelamento abatimento"},
        {"14", "14-Confirmação recebimento instrução alteração de vencimento"},
        {"15", "15-Franco de pagamento"},
        {"17", "17-Liquidação após baixa ou liquidação título não registrado"},
        {"19", "19-Confirmação de recebimento de instruções para protesto"},
        {"20", "20-Confirmação recebimento instrução de sustção/cancelamento de protesto"},
        {"23", "23-Remessa a cartorio"},
        {"24", "24-Retirada de cartorio e manutenção em carteira"},
        {"25", "25-Protestado e baixado /baixa por ter sido protestado/"},
        {"26", "26-Instrução rejeitada"},
        {"27", "27-Confirmação do pedido de alteração de outros dados"},
        {"28", "28-Manutenção de tarifas/custas"},
        {"29", "29-Ocorrencias do sacado"},
        {"30", "30-Alteração de dados rejeitada"},
    };
    for (const auto& [codigo, texto] : kTextos)
        if (codigo == pOcorrencia) return std::string(texto);
    return {};
}

bool TkwBanco001::GerarRemessa(TkwCobranca& ACobranca, TRegistros& Remessa) const {
    // Another layout gives false and leaves Remessa untouched, while a file that cannot be built
    // raises, so callers must test the result as well.
    if (ACobranca.LayoutArquivo != TLayoutArquivo::laCNAB240) return false;
    return GerarRemessaCNAB240(ACobranca, Remessa);
}

bool TkwBanco001::LerRetorno(TkwCobranca& ACobranca, const TRegistros& Retorno) const {
    // Cleared before the checks, so a refused file leaves no titles of an earlier reading behind.
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::size_t tamanho = Tamanho(Retorno[0]);
    if (tamanho != 240) {
        ACobranca.LayoutArquivo = TLayoutArquivo::laOutro;
        Falhar(Mensagem(mensagens::kTamanhoInvalido, {std::to_string(tamanho)}));
    }
    ACobranca.LayoutArquivo = TLayoutArquivo::laCNAB240;
    return LerRetornoCNAB240(ACobranca, Retorno);
}

bool TkwBanco001::GerarRemessaCNAB240(TkwCobranca& ACobranca, TRegistros& Remessa) {
    Remessa.clear();
    if (ACobranca.Titulos.Count() == 0) Falhar(std::string(mensagens::kSemTitulos));
    const TkwTitulo& primeiro = ACobranca.Titulos[0];
    ChecarBanco(primeiro);
    AdicionarRegistro(Remessa, HeaderArquivo(ACobranca, primeiro), kLargura);
    AdicionarRegistro(Remessa, HeaderLote(ACobranca, primeiro), kLargura);
    // Runs through the lot without restarting per title: a first title with a fine takes 1 to 3
    // and the next starts at 4.
    int seq = 0;
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TkwTitulo& t = ACobranca.Titulos[i];
        ChecarBanco(t);
        AdicionarRegistro(Remessa, SegmentoP(t, ++seq), kLargura);
        AdicionarRegistro(Remessa, SegmentoQ(t, ++seq), kLargura);
        // Segment R carries the fine: a fine without interest must not be dropped.
        if (Positivo(t.ValorMoraJuros) || Positivo(t.PercMultaAtraso))
            AdicionarRegistro(Remessa, SegmentoR(t, ++seq), kLargura);
    }
    // The lot's count takes in its header and this trailer but not the file header. The list holds
    // the file header and still lacks this trailer, so its size is already right: one title with P
    // and Q gives 4.
    const std::string lote = std::string(kCodigo) + "0001" + "5" + Brancos(9) +
                             N(static_cast<std::int64_t>(Remessa.size()), 6) + Zeros(92) + Brancos(125);
    AdicionarRegistro(Remessa, lote, kLargura);
    // Here the trailer itself must be added to the size. In the same example the list holds 5
    // records, so the file total is 6.
    const std::string arquivo = std::string(kCodigo) + "9999" + "9" + Brancos(9) + N(1, 6) +
                                N(static_cast<std::int64_t>(Remessa.size() + 1), 6) + Brancos(6) + Brancos(205);
    AdicionarRegistro(Remessa, arquivo, kLargura);
    return true;
}

bool TkwBanco001::LerRetornoCNAB240(TkwCobranca& ACobranca, const TRegistros& Retorno) {
    TTituloRetorno trabalho(ACobranca.Titulos);
    TkwTitulo& titulo = trabalho.Titulo();
    ACobranca.Titulos.Clear();
    if (Retorno.empty()) Falhar(std::string(mensagens::kRetornoVazio));
    const std::string& h = Retorno[0];
    if (Copia(h, 143, 1) != "2") Falhar(ACobranca.NomeArquivo + std::string(mensagens::kNaoEhRetorno240));
    if (Copia(h, 1, 3) != kCodigo) Falhar(Mensagem(mensagens::kRetornoDeOutroBanco, {kCodigo, kNome}));
    if (Copia(h, 8, 1) != "0") Falhar(std::string(mensagens::kHeaderInvalido));

    titulo.Cedente.ContaBancaria.Banco.SetCodigo(Copia(h, 1, 3));
    titulo.Cedente.TipoInscricao = LerTipoInscricao(Copia(h, 18, 1));
    titulo.Cedente.NumeroCPFCGC = Copia(h, 19, 14);
    titulo.Cedente.CodigoCedente = Copia(h, 33, 16);
    titulo.Cedente.ContaBancaria.CodigoAgencia = Copia(h, 53, 5);
    titulo.Cedente.ContaBancaria.DigitoAgencia = Copia(h, 58, 1);
    titulo.Cedente.ContaBancaria.NumeroConta = Copia(h, 59, 12);
    titulo.Cedente.ContaBancaria.DigitoConta = Copia(h, 71, 1);
    titulo.Cedente.Nome = trim(Copia(h, 73, 30));
    ACobranca.DataArquivo = platform::Timestamp{LerDataDDMMAAAA(Copia(h, 144, 8))};
    ACobranca.NumeroArquivo = LerInteiro(trim(Copia(h, 158, 6)));

    // The size is tested first because Retorno[1] does not exist in a file of one record.
    if (Retorno.size() < 2 || Copia(Retorno[1], 9, 3) != "T01") Falhar(std::string(mensagens::kLoteInvalido));

    // One title per segment T with its U; a segment Y (further data of the title) and any other
    // line (another lot's trailer or header) are passed over.
    trabalho.FixarCabecalho();
    PercorrerLote240(
        Retorno, [](const std::string&) {},
        [&](const std::string& l) {
            // The description needs the code the T reader has just stored, and nosso número and
            // the reason are set after that reader so that these columns prevail.
            LerSegmentoTFebraban(titulo, l);
            titulo.DescricaoOcorrenciaOriginal = VerificaOcorrenciaOriginal(titulo.OcorrenciaOriginal);
            titulo.NossoNumero = Copia(l, 38, 20);
            titulo.MotivoRejeicaoComando = trim(Copia(l, 214, 10));
        },
        [&](const std::string& l) {
            LerSegmentoUFebraban(titulo, l);
            // The bank's codes 85 and 86 carry no other credits.
            if (titulo.OcorrenciaOriginal == "85" || titulo.OcorrenciaOriginal == "86") titulo.ValorOutrosCreditos = {};
        },
        [&] { trabalho.Adicionar(); });
    return true;
}

}  // namespace boleto
