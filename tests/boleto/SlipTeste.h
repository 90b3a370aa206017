/*
 * Supplies the filled slip that output tests start from and then alter. It sets the fields listed
 * and resets nothing else, so it should be given a newly created slip. Expected texts rest on
 * these values.
 */
#pragma once
#include "boleto/slips/kwCobranca.h"

namespace boletoteste {

// Banco do Brasil's sample slip: 1.00 due on 2007-12-31.
inline void SlipBancoDoBrasil(boleto::TkwTitulo& t) {
    t.Cedente().ContaBancaria().Banco.SetCodigo("001");
    t.Cedente().ContaBancaria().CodigoAgencia = "1606";
    t.Cedente().ContaBancaria().DigitoAgencia = "3";
    t.Cedente().CodigoCedente = "06809350";
    t.Cedente().DigitoCodigoCedente = "X";
    t.Cedente().Nome = "Distribuidora Exemplo Ltda";
    t.Cedente().NumeroCPFCGC = "12.345.678/0001-95";
    t.Carteira = "31";
    t.NossoNumero = "05009401448";
    t.CalculaNossoNumero = true;
    t.NumeroDocumento = "000123-1";
    t.DataDocumento = platform::makeDate(2007, 12, 1);
    // Gives due-date factor 3737, and the instruction tests count their days from here; moving it
    // changes bar codes and lines alike.
    t.DataVencimento = platform::makeDate(2007, 12, 31);
    t.ValorDocumento = platform::Currency::parse("1");
    t.EspecieDocumento = boleto::TEspecieDocumento::edDuplicataMercantil;
    t.Sacado.Nome = "Mercado Bom Preço";
    t.Sacado.NumeroCPFCGC = "123.456.789-09";
    t.Sacado.Endereco().Rua = "Rua das Flores";
    t.Sacado.Endereco().Numero = "45";
    t.Sacado.Endereco().Bairro = "Centro";
    t.Sacado.Endereco().Cidade = "Vitória";
    t.Sacado.Endereco().Estado = "ES";
    t.Sacado.Endereco().CEP = "29010-120";
}

}  // namespace boletoteste
