/*
 * Fixes the ordinals that the registration code uses for layouts, discounts, banks and
 * occurrences. One macro list feeds both the occurrence enumeration here and the name table in the
 * source file, so a kind and its name cannot drift apart. NomeTipoOcorrencia goes from ordinal to
 * name, and TipoOcorrenciaDaCobranca translates the slips' separate enumeration by matching names,
 * not numbers. No enumerator is given an explicit value, so inserting, moving or deleting an entry
 * renumbers the ones after it.
 */
#pragma once
// Enumerations of the boleto component: remittance layout, distribution, discount kinds, the
// occurrence kinds of remittance and return files and the bank kinds of the bank factory.
#include <cstdint>
#include <string>
#include <string_view>

namespace boleto {
// Declaring the enumeration with its underlying type makes it complete enough to pass by value, so
// users of this header need not include the slips' header. The full definition must keep
// std::uint8_t: a different underlying type would not compile where both declarations are visible.
enum class TTipoOcorrencia : std::uint8_t;
}

namespace boleto::registro {

// The number in the name is not the stored value: a cast gives 0 for c400 and 1 for c240. Code
// that needs the number itself has to map it, and a value-initialised variable means c400.
enum class TVuziLayoutRemessa : std::uint8_t { c400, c240 };
// tbBancoDistribui is 0, so it is what a value-initialised variable holds until tbClienteDistribui
// is set.
enum class TVuziIdentDistribuicao : std::uint8_t { tbBancoDistribui, tbClienteDistribui };
// Ordinals run from 0 to 7. Values 3 and 4 form a pair, as do 5 and 6: the same rule first for
// DiaCorrido and then for DiaUtil. Kinds 1, 3 and 4 work with an amount, while 2, 5 and 6 work
// with a percentage, so code reading the discount figure must look at the kind first.
enum class TVuziTipoDesconto : std::uint8_t {
    // Being 0, this is also the state of a value-initialised discount kind.
    tdNaoConcederDesconto,
    tdValorFixoAteDataInformada,
    tdPercentualAteDataInformada,
    tdValorAntecipacaoDiaCorrido,
    tdValorAntecipacaoDiaUtil,
    tdPercentualSobreValorNominalDiaCorrido,
    tdPercentualSobreValorNominalDiaUtil,
    // Value 7 is distinct from tdNaoConcederDesconto: one cancels a discount, the other grants
    // none, so a test for "no discount" against 0 does not cover it.
    tdCancelamentoDesconto
};
// Seven ordinals, 0 to 6. The enumeration is scoped, so its T-prefixed enumerators are reached
// only through the enumeration's name and cannot clash with types of similar names.
enum class TVuziComplementoOcorrenciaOutrosDados : std::uint8_t {
    TCompDesconto,
    TCompJurosDia,
    TCompDescontoDiasAntecipacao,
    TCompDataLimiteDesconto,
    TCompCancelaProtestoAutomatico,
    TCompCarteiraCobranca,
    TCompCancelaNegativacaoAutomatica
};

// Bank kinds in the factory's order (cobNenhum = 0 .. cobBancoQITechSCD = 54).
enum class TVuziTipoCobranca : std::uint8_t {
    // Zero stands for no bank, so a value-initialised kind selects none and the bank entries begin
    // at 1.
    cobNenhum,
    cobBancoDoBrasil,
    cobSantander,
    cobCaixaEconomica,
    cobCaixaSicob,
    cobBradesco,
    // The ordinal is a position in this list, not a bank's public number: this entry is 6. Never
    // write the cast value where a bank number is expected.
    cobItau,
    cobBancoMercantil,
    cobSicred,
    cobBancoob,
    cobBanrisul,
    cobBanestes,
    cobHSBC,
    cobBancoDoNordeste,
    cobBRB,
    cobBicBanco,
    cobBradescoSICOOB,
    cobBancoSafra,
    cobSafraBradesco,
    cobBancoCECRED,
    cobBancoDaAmazonia,
    // Similar names are separate kinds with ordinals far apart: cobBancoDoBrasil is 1, this one
    // 21, cobBancoDoBrasilAPI 36 and cobBancoDoBrasilWS 37. Comparing with one of them does not
    // match the others.
    cobBancoDoBrasilSICOOB,
    cobUniprime,
    cobUnicredRS,
    cobBanese,
    cobCrediSIS,
    cobUnicredES,
    cobBancoCresolSCRS,
    cobCitiBank,
    cobBancoABCBrasil,
    cobDaycoval,
    cobUniprimeNortePR,
    cobBancoPine,
    cobBancoPineBradesco,
    cobUnicredSC,
    cobBancoAlfa,
    cobBancoDoBrasilAPI,
    cobBancoDoBrasilWS,
    cobBancoCresol,
    cobMoneyPlus,
    cobBancoC6,
    cobBancoRendimento,
    cobBancoInter,
    cobBancoSofisaSantander,
    cobBS2,
    cobPenseBankAPI,
    cobBTGPactual,
    cobBancoOriginal,
    cobBancoVotorantim,
    cobBancoPefisa,
    cobBancoFibra,
    cobBancoSofisaItau,
    cobBancoIndustrialBrasil,
    cobBancoAthenaBradesco,
    // Appending after this entry leaves the existing ordinals untouched, and the total below must
    // then grow with it.
    cobBancoQITechSCD
};
// Kept by hand, as the compiler does not derive it from the enumeration: the last ordinal, 54,
// plus one gives 55. A valid ordinal n satisfies 0 <= n < 55, which also makes this the size for a
// table indexed by bank kind. A kind added without raising it would fall outside such a range.
inline constexpr int kTotalTiposCobranca = 55;

// Occurrence kinds: the remittance kinds toRemessaRegistrar (0) .. toRemessaHibrido (90), then the
// return kinds. Ordinals 0 to 47 are those of the remittance descriptions; the later remittance
// kinds and the return kinds are numbered in this list's order.
#define BOLETO_TIPOS_OCORRENCIA(X)                          \
    X(toRemessaRegistrar)                                   \
    X(toRemessaBaixar)                                      \
    X(toRemessaDebitarEmConta)                              \
    X(toRemessaConcederAbatimento)                          \
    X(toRemessaCancelarAbatimento)                          \
    X(toRemessaConcederDesconto)                            \
    X(toRemessaCancelarDesconto)                            \
    X(toRemessaAlterarVencimento)                           \
    X(toRemessaAlterarVencimentoSustarProtesto)             \
    X(toRemessaProtestar)                                   \
    X(toRemessaSustarProtesto)                              \
    X(toRemessaCancelarInstrucaoProtestoBaixa)              \
    X(toRemessaCancelarInstrucaoProtesto)                   \
    X(toRemessaDispensarJuros)                              \
    X(toRemessaAlterarNomeEnderecoSacado)                   \
    X(toRemessaAlterarNumeroControle)                       \
    X(toRemessaOutrasOcorrencias)                           \
    X(toRemessaAlterarControleParticipante)                 \
    X(toRemessaAlterarSeuNumero)                            \
    X(toRemessaTransfCessaoCreditoIDProd10)                 \
    X(toRemessaTransferenciaCarteira)                       \
    X(toRemessaDevTransferenciaCarteira)                    \
    X(toRemessaDesagendarDebitoAutomatico)                  \
    X(toRemessaAcertarRateioCredito)                        \
    X(toRemessaCancelarRateioCredito)                       \
    X(toRemessaAlterarUsoEmpresa)                           \
    X(toRemessaNaoProtestar)                                \
    X(toRemessaProtestoFinsFalimentares)                    \
    X(toRemessaBaixaporPagtoDiretoCedente)                  \
    X(toRemessaCancelarInstrucao)                           \
    X(toRemessaAlterarVencSustarProtesto)                   \
    X(toRemessaCedenteDiscordaSacado)                       \
    X(toRemessaCedenteSolicitaDispensaJuros)                \
    X(toRemessaOutrasAlteracoes)                            \
    X(toRemessaAlterarModalidade)                           \
    X(toRemessaAlterarExclusivoCliente)                     \
    X(toRemessaNaoCobrarJurosMora)                          \
    X(toRemessaCobrarJurosMora)                             \
    X(toRemessaAlterarValorTitulo)                          \
    X(toRemessaExcluirSacadorAvalista)                      \
    X(toRemessaAlterarNumeroDiasProtesto)                   \
    X(toRemessaAlterarPrazoProtesto)                        \
    X(toRemessaAlterarPrazoDevolucao)                       \
    X(toRemessaAlterarOutrosDados)                          \
    X(toRemessaAlterarDadosEmissaoBloqueto)                 \
    X(toRemessaAlterarProtestoDevolucao)                    \
    X(toRemessaAlterarDevolucaoProtesto)                    \
    X(toRemessaNegativacaoSerasa)                           \
    X(toRemessaNegativacaoSemProtesto)                      \
    X(toRemessaAlterarMulta)                                \
    X(toRemessaDispensarMulta)                              \
    X(toRemessaAlterarDesconto)                             \
    X(toRemessaNaoConcederDesconto)                         \
    X(toRemessaAlterarValorAbatimento)                      \
    X(toRemessaAlterarPrazoLimiteRecebimento)               \
    X(toRemessaAlterarJurosMora)                            \
    X(toRemessaAlterarEspecieTitulo)                        \
    X(toRemessaReservado57)                                 \
    X(toRemessaReservado58)                                 \
    X(toRemessaReservado59)                                 \
    X(toRemessaReservado60)                                 \
    X(toRemessaReservado61)                                 \
    X(toRemessaReservado62)                                 \
    X(toRemessaReservado63)                                 \
    X(toRemessaReservado64)                                 \
    X(toRemessaReservado65)                                 \
    X(toRemessaReservado66)                                 \
    X(toRemessaReservado67)                                 \
    X(toRemessaReservado68)                                 \
    X(toRemessaReservado69)                                 \
    X(toRemessaReservado70)                                 \
    X(toRemessaReservado71)                                 \
    X(toRemessaReservado72)                                 \
    X(toRemessaReservado73)                                 \
    X(toRemessaReservado74)                                 \
    X(toRemessaReservado75)                                 \
    X(toRemessaReservado76)                                 \
    X(toRemessaReservado77)                                 \
    X(toRemessaReservado78)                                 \
    X(toRemessaReservado79)                                 \
    X(toRemessaReservado80)                                 \
    X(toRemessaReservado81)                                 \
    X(toRemessaReservado82)                                 \
    X(toRemessaReservado83)                                 \
    X(toRemessaReservado84)                                 \
    X(toRemessaReservado85)                                 \
    X(toRemessaReservado86)                                 \
    X(toRemessaReservado87)                                 \
    X(toRemessaReservado88)                                 \
    X(toRemessaReservado89)                                 \
    X(toRemessaHibrido)                                     \
    X(toRetornoAbatimentoCancelado)                         \
    X(toRetornoAbatimentoConcedido)                         \
    X(toRetornoAcertoDadosRateioCredito)                    \
    X(toRetornoAcertoDepositaria)                           \
    X(toRetornoAlteracaoDadosBaixa)                         \
    X(toRetornoAlteracaoDadosNovaEntrada)                   \
    X(toRetornoBaixaOuLiquidacaoEstornada)                  \
    X(toRetornoBaixaPorProtesto)                            \
    X(toRetornoBaixaSolicitada)                             \
    X(toRetornoBaixado)                                     \
    X(toRetornoBaixadoFrancoPagamento)                      \
    X(toRetornoBaixadoPorDevolucao)                         \
    X(toRetornoCancelamentoDadosRateio)                     \
    X(toRetornoComandoRecusado)                             \
    X(toRetornoConfirmExclNegat)                            \
    X(toRetornoConfirmRecebPedNegat)                        \
    X(toRetornoCustasCartorioDistribuidor)                  \
    X(toRetornoCustasEdital)                                \
    X(toRetornoDadosAlterados)                              \
    X(toRetornoDebitoCustasAntecipadas)                     \
    X(toRetornoDebitoEmConta)                               \
    X(toRetornoDebitoTarifas)                               \
    X(toRetornoDesagendamentoDebitoAutomatico)              \
    X(toRetornoDescontoCancelado)                           \
    X(toRetornoDescontoConcedido)                           \
    X(toRetornoDespesasProtesto)                            \
    X(toRetornoDespesasSustacaoProtesto)                    \
    X(toRetornoEncaminhadoACartorio)                        \
    X(toRetornoEnderecoSacadoAlterado)                      \
    X(toRetornoEstornoPagamento)                            \
    X(toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente) \
    X(toRetornoJurosDispensados)                            \
    X(toRetornoLiquidado)                                   \
    X(toRetornoLiquidadoEmCartorio)                         \
    X(toRetornoLiquidadoParcialmente)                       \
    X(toRetornoLiquidadoPorConta)                           \
    X(toRetornoLiquidadoSaldoRestante)                      \
    X(toRetornoLiquidadoSemRegistro)                        \
    X(toRetornoManutencaoTituloVencido)                     \
    X(toRetornoNomeSacadoAlterado)                          \
    X(toRetornoOcorrenciasPagador)                          \
    X(toRetornoOutrasOcorrencias)                           \
    X(toRetornoProtestado)                                  \
    X(toRetornoProtestoOuSustacaoEstornado)                 \
    X(toRetornoProtestoSustado)                             \
    X(toRetornoRecebimentoInstrucaoAlterarDados)            \
    X(toRetornoRecebimentoInstrucaoAlterarEnderecoSacado)   \
    X(toRetornoRecebimentoInstrucaoAlterarNomeSacado)       \
    X(toRetornoRecebimentoInstrucaoAlterarTipoCobranca)     \
    X(toRetornoRecebimentoInstrucaoAlterarVencimento)       \
    X(toRetornoRecebimentoInstrucaoBaixar)                  \
    X(toRetornoRecebimentoInstrucaoCancelarAbatimento)      \
    X(toRetornoRecebimentoInstrucaoCancelarDesconto)        \
    X(toRetornoRecebimentoInstrucaoConcederAbatimento)      \
    X(toRetornoRecebimentoInstrucaoConcederDesconto)        \
    X(toRetornoRecebimentoInstrucaoDispensarJuros)          \
    X(toRetornoRecebimentoInstrucaoProtestar)               \
    X(toRetornoRecebimentoInstrucaoSustarProtesto)          \
    X(toRetornoRegistroConfirmado)                          \
    X(toRetornoRegistroRecusado)                            \
    X(toRetornoRetiradoDeCartorio)                          \
    X(toRetornoSustadoJudicial)                             \
    X(toRetornoTipoCobrancaAlterado)                        \
    X(toRetornoTituloEmSer)                                 \
    X(toRetornoVencimentoAlterado)

// Turns each list entry into its bare name and a comma; the comma left after the last one is legal
// in an enumerator list. The helper is undefined right after use, while BOLETO_TIPOS_OCORRENCIA
// stays defined because the source file expands it again to produce the names.
#define BOLETO_OCORRENCIA_ENUM(n) n,
// Holds 156 kinds: 91 remittance kinds at 0 to 90 and 65 return kinds, from
// toRetornoAbatimentoCancelado at 91 to toRetornoVencimentoAlterado at 155. A value up to
// toRemessaHibrido is therefore a remittance kind and a larger listed one a return kind. The
// toRemessaReservado entries carry their own ordinal in their name, 57 to 89, and keep
// toRemessaHibrido at 90; removing one would shift it and every return kind. A repeated name in
// the list would not compile.
enum class TVuziTipoOcorrencia : std::uint16_t { BOLETO_TIPOS_OCORRENCIA(BOLETO_OCORRENCIA_ENUM) };
#undef BOLETO_OCORRENCIA_ENUM

// Identifier of a kind ("toRemessaRegistrar"); "" outside the list.
std::string_view NomeTipoOcorrencia(TVuziTipoOcorrencia t);
// Size of the name table, 156, which is one more than the largest ordinal. A loop from 0 to below
// this value visits each kind once, with a name for each. It follows the macro list by itself,
// unlike kTotalTiposCobranca, but it is not constexpr and so cannot size a std::array.
int TotalTiposOcorrencia();
// The kind of the slips' files of the same name: the banks' code tables stand once, there.
TVuziTipoOcorrencia TipoOcorrenciaDaCobranca(boleto::TTipoOcorrencia t);

}  // namespace boleto::registro
