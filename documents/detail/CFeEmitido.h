#pragma once
// The CF-e a SAT device accepted, as its receipt needs it.
#include <string>
#include <vector>

#include "documents/UNFEEletronicaAux.h"

namespace documents {

struct TNFEEletronicaAux::TCFeEmitido {
    struct Item {
        std::string Codigo, Descricao, Unidade;
        double Quantidade = 0, Preco = 0, Desconto = 0, Total = 0;
    };
    std::string Emitente, Fantasia, Endereco, CNPJ, IE, IM;
    std::string Destinatario, DocDestinatario;
    std::vector<Item> Itens;
    double Desconto = 0, Total = 0, Tributos = 0;
    std::string MeioPagamento;
    std::string Numero;     // six digits
    std::string Chave;      // 44 digits
    std::string TimeStamp;  // AAAAMMDDhhmmss of the device
    std::string QRCode;     // the device's signature of the QR code
    std::string Assinado;   // the signed CF-e XML
    std::string NumeroSerieSAT;
};

}  // namespace documents
