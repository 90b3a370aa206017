#!/usr/bin/python3
"""One call of the demo installation's services, through their WSDL (python3-zeep).

    scripts/demo.py SERVICE OPERATION [NAME=VALUE ...]

SERVICE is quenzo (IPravik), drapel (IDrapel) or entrada (IZeltoConfEntrada). The demo's
credentials go in unless given: pUsuario 1 and pSenha (MD5 of IMEI 123) and the integration
address pURL for quenzo; the ConfigVO of user CONFERENTE as pJSONConfig (pJSON of Login) for
drapel and entrada. Prints the answer; a fault prints "FAULT " and its text and exits with 1.
The host is http://127.0.0.1:8080, or ERP_URL."""
import json
import os
import sys

import requests
import zeep
import zeep.exceptions

SERVICOS = {"quenzo": ("Quenzo", "IPravik"), "drapel": ("Drapel", "IDrapel"),
            "entrada": ("Drapel", "IZeltoConfEntrada")}


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in SERVICOS or any("=" not in a for a in sys.argv[3:]):
        sys.exit(__doc__)
    biblioteca, interface = SERVICOS[sys.argv[1]]
    operacao = sys.argv[2]
    raiz = os.environ.get("ERP_URL", "http://127.0.0.1:8080").rstrip("/")
    url = raiz + "/demo/"
    config = json.dumps({"type": "UJSONClasses.ConfigVO", "id": 1, "fields": {
        "id": 0, "urlIntegracao": url, "usuario": "CONFERENTE", "senha": "4C08EDAAFBE4C8156F41F3A40193B39F",
        "impressora": "", "datalogin": "", "nrolote": 0, "nrolote_entr": 0, "padraoLeitura": "",
        "leituraCampoFoco": ""}}, ensure_ascii=False, separators=(",", ":"))
    padrao = {"pUsuario": "1", "pSenha": "202CB962AC59075B964B07152D234B70", "pURL": url, "pUrl": url,
              "pJSONConfig": config, "pJSON": config}

    wsdl = raiz + "/demo/" + biblioteca + ".dll/wsdl/" + interface
    try:
        cliente = zeep.Client(wsdl)
    except (OSError, requests.exceptions.RequestException) as erro:
        sys.exit("nenhum host responde em " + raiz + " (" + type(erro).__name__ + "): inicie-o com scripts/run.sh"
                 " ou aponte ERP_URL para ele")
    binding = next(iter(cliente.wsdl.bindings.values()))
    if operacao not in binding._operations:
        sys.exit("operação desconhecida em " + interface + ": " + operacao)
    dados = dict(a.split("=", 1) for a in sys.argv[3:])
    argumentos = {}
    for nome, elemento in binding._operations[operacao].input.body.type.elements:
        valor = dados.pop(nome, padrao.get(nome))
        if valor is None:
            sys.exit("falta " + nome + "=...")
        tipo = elemento.type.qname.localname
        if tipo in ("int", "long", "short"):
            valor = int(valor)
        elif tipo == "boolean":
            valor = valor.lower() in ("true", "1")
        argumentos[nome] = valor
    if dados:
        sys.exit("parâmetros que " + operacao + " não tem: " + ", ".join(dados))
    try:
        resposta = cliente.service[operacao](**argumentos)
    except zeep.exceptions.Fault as falha:
        print("FAULT " + falha.message)
        sys.exit(1)
    print("" if resposta is None else resposta)


main()
