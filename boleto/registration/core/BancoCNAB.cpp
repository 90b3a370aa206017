// Generic CNAB 400 and CNAB 240 header and trailer records, the CNAB 400 message record and the
// generic return readers of the neutral bank object.
#include <cmath>

#include "boleto/registration/core/Banco.h"
#include "boleto/registration/core/Texto.h"
#include "platform/core/Text.h"
#include "platform/core/Integer.h"

namespace boleto::registro {

namespace text = platform::text;
using platform::Exception;

namespace {

// 13 or 15 digits with two implied decimals; 0 when not numeric.
platform::Currency Valor(std::string_view linha, int posicao, int tamanho) {
    const auto n = LerInteiro(Trecho(linha, posicao, tamanho));
    if (!n) return {};
    return platform::Currency::fromRaw(*n * 100);
}

bool DataPositiva(std::string_view seis) {
    const auto n = LerInteiro(seis);
    return n && *n > 0;
}

TDateTime Data6(std::string_view linha, int p) {
    return MontarData(Trecho(linha, p, 2), Trecho(linha, p + 2, 2), Trecho(linha, p + 4, 2));
}

TDateTime Data8(const std::string& s) {
    // "dd/mm/yyyy"
    return MontarData(Copy(s, 1, 2), Copy(s, 4, 2), Copy(s, 7, 4));
}

std::string Juntar(const std::string& a, const std::string& b) { return a + "\r\n" + b; }

}  // namespace

void TVuziBancoClass::GerarRegistroHeader400(int NumeroRemessa, TStringList& ARemessa) {
    const TVuziBoleto& b = VUZiBoleto();
    const TVuziCedente& c = b.Cedente();
    const TDateTime data = DataDefinida(b.DataArquivo) ? b.DataArquivo : Hoje();
    std::string r = "01REMESSA01";
    r += ADigitado("COBRANCA", 15);
    r += NDigitado(c.CodigoCedente, 20);
    r += ADigitado(c.Nome, 30);
    r += NDigitado(Numero, 3);
    r += ADigitado(Nome, 15);
    r += FormatarData(data, "ddmmyy");
    r += std::string(7, ' ');
    r += RDigitado(CodParametroMovimento, 3);
    r += NDigitado(NumeroRemessa, 7);
    r += std::string(277, ' ');
    r += "000001";
    ARemessa.push_back(text::upper(r));
}

void TVuziBancoClass::GerarRegistroTrailler400(TStringList& ARemessa) {
    const std::string r = "9" + std::string(393, ' ') + NDigitado(static_cast<long long>(ARemessa.size()) + 1, 6);
    ARemessa.push_back(text::upper(r));
}

std::string TVuziBancoClass::GerarRegistroHeader240(int NumeroRemessa) {
    TVuziCedente& c = VUZiBoleto().Cedente();
    if (text::length(c.ContaDigito) > 1 && text::trim(c.DigitoVerificadorAgenciaConta).empty())
        c.DigitoVerificadorAgenciaConta = std::string(1, c.ContaDigito.back());
    const std::string codigo = text::trim(DefineCodigoBeneficiario());
    const std::string conta = !codigo.empty()
                                  ? NDigitado(codigo, 14)
                                  : NDigitado(c.Conta(), 12) + DefineDigitoConta() + DefineDigitoAgenciaConta();
    const TDateTime agora = Agora();

    std::string a = NDigitado(Numero, 3) + "0000" + "0" + std::string(9, ' ');
    a += DefineTipoInscricao();
    a += NDigitado(SoDigitos(c.CNPJCPF()), 14);
    a += DefineCodigoConvenio(20);
    a += NDigitado(SoDigitos(c.Agencia()), 5);
    a += DefineDigitoAgencia();
    a += conta;
    a += ADigitado(c.Nome, 30);
    a += ADigitado(Nome, 30);
    a += std::string(10, ' ') + "1";
    a += FormatarData(agora, "ddmmyyyy") + FormatarData(agora, "hhnnss");
    a += NDigitado(NumeroRemessa, 6);
    a += NDigitado(LayoutVersaoArquivo, 3);
    a += NDigitado(DensidadeGravacao, 5);
    a += DefineUsoExclusivoHeader240();

    std::string l = NDigitado(Numero, 3) + "0001" + "1" + "R" + "01" + "  ";
    l += NDigitado(LayoutVersaoLote, 3) + " ";
    l += DefineTipoInscricao();
    l += NDigitado(SoDigitos(c.CNPJCPF()), 15);
    l += DefineCodigoConvenio(20);
    l += NDigitado(c.Agencia(), 5);
    l += DefineDigitoAgencia();
    l += conta;
    l += ADigitado(c.Nome, 30);
    l += std::string(80, ' ');
    l += NDigitado(NumeroRemessa, 8);
    l += FormatarData(Hoje(), "ddmmyyyy");
    l += std::string(8, '0');
    l += std::string(33, ' ');
    return Juntar(a, l);
}

std::string TVuziBancoClass::GerarRegistroTrailler240(TStringList& ARemessa) {
    // The counters belong to this one file: reset whatever happens.
    struct Zerar {
        TVuziBancoClass& b;
        ~Zerar() { b.QtdRegsLote = 0, b.QtdRegsCobranca = 0, b.VlrRegsCobranca = 0; }
    } zerar{*this};
    if (QtdRegsLote == 0) QtdRegsLote = static_cast<int>(ARemessa.size()) * 3 - 3;
    std::string l = NDigitado(Numero, 3) + "0001" + "5" + std::string(9, ' ');
    l += NDigitado(QtdRegsLote + 2, 6);
    l += NDigitado(QtdRegsCobranca, 6);
    l += NDigitado(std::llround(VlrRegsCobranca * 100), 17);
    l += std::string(69, '0');
    l += std::string(125, ' ');
    std::string a = NDigitado(Numero, 3) + "9999" + "9" + std::string(9, ' ');
    a += "000001";
    a += NDigitado(QtdRegsLote + 4, 6);
    a += std::string(6, '0');
    a += std::string(205, ' ');
    return Juntar(l, a);
}

void TVuziBancoClass::GerarRegistroTransacao400(TVuziTitulo&, TStringList&) {}
std::string TVuziBancoClass::GerarRegistroTransacao240(TVuziTitulo&) { return {}; }
void TVuziBancoClass::LerRetorno400Transacao4(TVuziTitulo*, std::string_view) {}

void TVuziBancoClass::LerRetorno400(const TLinhasRetorno& L) {
    TVuziBoleto& b = VUZiBoleto();
    TVuziCedente& c = b.Cedente();
    if (L.size() < 2) throw Exception(b.NomeArqRetorno + "não é um arquivo de retorno do " + Nome);
    const std::string_view h = L[0];
    if (StrToIntDef(Trecho(h, 77, 3), -1) != Numero)
        throw Exception(b.NomeArqRetorno + "não é um arquivo de retorno do " + Nome);
    const std::string_view l1 = L[1];
    const std::string codigoEmpresa = text::trim(Copy(h, 27, 20));
    const std::string nomeEmpresa = text::trim(Copy(h, 47, 30));
    const std::string agencia = text::trim(Copy(l1, 26, TamanhoAgencia));
    const int tamConta = DefineTamanhoContaRetorno();
    const std::string conta = text::trim(Copy(l1, 30, tamConta));
    const std::string digitoConta = Copy(l1, 30 + tamConta, 1);

    b.NumeroArquivo = static_cast<int>(StrToIntDef(Trecho(h, 109, 5), 0));
    if (DataPositiva(Trecho(h, 95, 6))) b.DataArquivo = Data6(h, 95);
    if (DataPositiva(Trecho(h, 380, 6))) b.DataCreditoLanc = Data6(h, 380);

    const auto tipo = StrToIntDef(Trecho(l1, 2, 2), 0);
    const std::string documento = tipo == 11 ? Copy(l1, 7, 11) : Copy(l1, 4, 14);

    ValidarDadosRetorno(agencia, conta, false, {});
    if (!b.LeCedenteRetorno && codigoEmpresa != NDigitado(c.CodigoCedente, 20))
        throw Exception("Código da Empresa do arquivo inválido");

    c.SetTipoInscricao(tipo == 11 ? TVuziPessoa::pFisica : TVuziPessoa::pJuridica);
    if (b.LeCedenteRetorno) {
        try {
            c.SetCNPJCPF(documento);
        } catch (const Exception&) {
            // a document that does not validate leaves the old one
        }
        c.CodigoCedente = codigoEmpresa;
        c.Nome = nomeEmpresa;
        c.SetAgencia(agencia);
        c.AgenciaDigito = "0";
        c.SetConta(conta);
        c.ContaDigito = digitoConta;
    }

    b.ListadeBoletos().Clear();
    const TDateTime processamento = Agora();
    TVuziTitulo* atual = nullptr;
    for (std::size_t i = 1; i + 1 < L.size(); ++i) {
        const std::string_view linha = L[i];
        if (linha.starts_with('4')) {
            LerRetorno400Transacao4(atual, linha);
            continue;
        }
        if (!linha.starts_with('1')) continue;
        TVuziTitulo& t = b.CriarTituloNaLista(processamento);
        atual = &t;
        t.SeuNumero = Copy(linha, 38, 25);
        t.NumeroDocumento = Copy(linha, 117, 10);
        const int ocorrencia = static_cast<int>(StrToIntDef(Trecho(linha, 109, 2), 0));
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(ocorrencia);

        if (ocorrencia == 19) {
            const std::string_view m = Trecho(linha, 295, 1);
            t.MotivoRejeicaoComando.emplace_back(m);
            t.DescricaoMotivoRejeicaoComando.push_back(m == "A" ? "A - Aceito" : "D - Desprezado");
        } else {
            bool primeiro = true;
            for (int p : {319, 321, 323, 325, 327}) {
                std::string_view codigo = Trecho(linha, p, 2);
                if (codigo == "  ") codigo = "00";
                const auto n = LerInteiro(codigo);
                const bool zero = n && *n == 0;
                if (!zero) {
                    t.MotivoRejeicaoComando.emplace_back(codigo);
                    t.DescricaoMotivoRejeicaoComando.push_back(
                        n ? CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(*n))
                          : CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, std::string(codigo)));
                } else if (primeiro) {
                    const bool sempre = ocorrencia == 2 || ocorrencia == 6 || ocorrencia == 9 || ocorrencia == 10 ||
                                        ocorrencia == 15 || ocorrencia == 17;
                    t.MotivoRejeicaoComando.emplace_back(codigo);
                    t.DescricaoMotivoRejeicaoComando.push_back(
                        sempre ? CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, 0)
                               : std::string("Sem Motivo"));
                }
                primeiro = false;
            }
        }
        if (DataPositiva(Trecho(linha, 111, 6))) t.DataOcorrencia = Data6(linha, 111);
        if (DataPositiva(Trecho(linha, 147, 6))) t.SetVencimento(Data6(linha, 147));
        t.SetValorDocumento(Valor(linha, 153, 13));
        t.ValorDespesaCobranca = Valor(linha, 176, 13);
        t.ValorOutrasDespesas = Valor(linha, 189, 13);
        t.ValorIOF = Valor(linha, 215, 13);
        t.ValorAbatimento = Valor(linha, 228, 13);
        t.ValorDesconto = Valor(linha, 241, 13);
        t.ValorRecebido = Valor(linha, 254, 13);
        t.ValorPago = t.ValorRecebido;
        t.ValorMoraJuros = Valor(linha, 267, 13);
        t.ValorOutrosCreditos = Valor(linha, 280, 13);
        t.SetNossoNumero(DefineNossoNumeroRetorno(linha));
        t.SetCarteira(Copy(linha, DefinePosicaoCarteiraRetorno(), 3));
        t.Liquidacao.Banco = static_cast<int>(StrToIntDef(Trecho(linha, 166, 3), -1));
        t.Liquidacao.Agencia = Copy(linha, 169, 4);
        t.Liquidacao.Origem.clear();
        if (DataPositiva(Trecho(linha, 296, 6))) t.DataCredito = Data6(linha, 296);
    }
}

void TVuziBancoClass::LerRetorno240(const TLinhasRetorno& L) {
    TVuziBoleto& b = VUZiBoleto();
    TVuziCedente& c = b.Cedente();
    if (L.empty() || StrToIntDef(Copy(L[0], 1, 3), -1) != Numero)
        throw Exception(b.NomeArqRetorno + "não é um arquivo de retorno do " + Nome);
    const std::string_view h = L[0];
    b.DataArquivo = MontarData(Copy(h, 144, 2), Copy(h, 146, 2), Copy(h, 148, 4));
    b.NumeroArquivo = static_cast<int>(StrToIntDef(Copy(h, 158, 6), 0));
    const std::string nome = text::trim(Copy(h, 73, 30));
    const std::string documento = DefinerCnpjCPFRetorno240(h);
    const std::string convenio = text::trim(Copy(h, 33, 20));
    ValidarDadosRetorno({}, {}, false, documento);
    if (b.LeCedenteRetorno) {
        c.Nome = nome;
        try {
            c.SetCNPJCPF(documento);
        } catch (const Exception&) {
            // as in the CNAB 400 reader: a document that does not validate leaves the old one
        }
        c.Convenio = convenio;
        c.SetAgencia(text::trim(Copy(h, 53, 5)));
        c.AgenciaDigito = text::trim(Copy(h, 58, 1));
        if (!text::trim(DefineCodigoBeneficiario()).empty()) {
            c.CodigoCedente = text::trim(Copy(h, 59, 14));
        } else {
            c.SetConta(text::trim(Copy(h, 59, 12)));
            c.ContaDigito = text::trim(Copy(h, 71, 1));
        }
        c.SetTipoInscricao(Copy(h, 18, 1) == "1" ? TVuziPessoa::pFisica : TVuziPessoa::pJuridica);
    }

    b.ListadeBoletos().Clear();
    const TDateTime processamento = Agora();
    TVuziTitulo* t = nullptr;
    for (std::size_t i = 1; i + 1 < L.size(); ++i) {
        const std::string_view linha = L[i];
        if (Copy(linha, 8, 1) != "3") continue;
        const std::string segmento = Copy(linha, 14, 1);
        if (segmento == "T") {
            t = &b.CriarTituloNaLista(processamento);
            t->SeuNumero = DefineSeuNumeroRetorno240(linha);
            t->NumeroDocumento = DefineNumeroDocumentoRetorno240(linha);
            t->SetCarteira(Copy(linha, DefinePosicaoCarteiraRetorno(), TamanhoCarteira));
            const std::string carac = Copy(linha, 58, 1);
            const auto n = LerInteiro(carac);
            if (!n) platform::throwNotInteger(carac);
            switch (*n) {
                case 1: t->CaracTitulo = TVuziCaracTitulo::tcSimples; break;
                case 2: t->CaracTitulo = TVuziCaracTitulo::tcVinculada; break;
                case 3: t->CaracTitulo = TVuziCaracTitulo::tcCaucionada; break;
                case 4: t->CaracTitulo = TVuziCaracTitulo::tcDescontada; break;
                case 5: t->CaracTitulo = TVuziCaracTitulo::tcVendor; break;
                default: break;
            }
            const std::string venc = Copy(linha, 74, 2) + "/" + Copy(linha, 76, 2) + "/" + Copy(linha, 78, 4);
            if (venc != "00/00/0000") t->SetVencimento(Data8(venc));
            t->SetValorDocumento(Valor(linha, 82, 15));
            t->SetNossoNumero(DefineNossoNumeroRetorno(linha));
            t->ValorDespesaCobranca = Valor(linha, 199, 15);
            t->OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(Copy(linha, 16, 2), 0)));
            DefineRejeicaoComplementoRetorno(linha, *t);
        } else if (t != nullptr) {
            t->ValorMoraJuros = Valor(linha, 18, 15);
            t->ValorDesconto = Valor(linha, 33, 15);
            t->ValorAbatimento = Valor(linha, 48, 15);
            t->ValorIOF = Valor(linha, 63, 15);
            t->ValorRecebido = Valor(linha, 78, 15);
            t->ValorOutrasDespesas = Valor(linha, 108, 15);
            t->ValorOutrosCreditos = Valor(linha, 123, 15);
            const std::string ocorr = DefineDataOcorrenciaRetorno240(linha);
            if (ocorr != "00/00/0000") t->DataOcorrencia = Data8(ocorr);
            const std::string credito = Copy(linha, 146, 2) + "/" + Copy(linha, 148, 2) + "/" + Copy(linha, 150, 4);
            if (credito != "00/00/0000") t->DataCredito = Data8(credito);
            DefineCanalLiquidacaoRetorno240(linha, *t);
        }
    }
}

}  // namespace boleto::registro
