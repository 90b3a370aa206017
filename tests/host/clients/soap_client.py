"""Real SOAP client for the service tests (zeep): lists the operations of a WSDL and
calls the ones asked for.  python3 soap_client.py WSDL_URL [OPERATION ARGS_JSON]...
Prints "OP name(param:type,...):result" per operation, then
"CALL RESULT <json>" or "CALL FAULT <faultcode>|<faultstring>"."""
import json
import sys

import zeep
import zeep.exceptions

client = zeep.Client(sys.argv[1])
binding = next(iter(client.wsdl.bindings.values()))
for name, operation in binding._operations.items():
    params = ",".join(f"{n}:{e.type.qname.localname}" for n, e in operation.input.body.type.elements)
    result = ",".join(e.type.qname.localname for _, e in operation.output.body.type.elements)
    print(f"OP {name}({params}):{result}")
for i in range(2, len(sys.argv) - 1, 2):
    try:
        value = client.service[sys.argv[i]](*json.loads(sys.argv[i + 1]))
        print("CALL RESULT " + json.dumps(value, ensure_ascii=False))
    except zeep.exceptions.Fault as fault:
        print(f"CALL FAULT {fault.code}|{fault.message}")
