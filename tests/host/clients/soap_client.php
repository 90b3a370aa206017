<?php
// Real SOAP client for the service tests: lists the operations of a WSDL and calls
// the ones asked for.  php soap_client.php WSDL_URL [OPERATION ARGS_JSON]...
// Prints "OP name(param:type,...):result" per operation, then
// "CALL RESULT <json>" or "CALL FAULT <faultcode>|<faultstring>".
ini_set('default_socket_timeout', '20');
$client = new SoapClient($argv[1], ['cache_wsdl' => WSDL_CACHE_NONE, 'exceptions' => true, 'trace' => true]);
foreach ($client->__getFunctions() as $signature) {
    if (!preg_match('/^(\w+) (\w+)\((.*)\)$/', $signature, $m)) { echo "BAD $signature\n"; continue; }
    $params = [];
    foreach (array_filter(explode(', ', $m[3])) as $p) {
        [$type, $name] = explode(' ', $p);
        $params[] = ltrim($name, '$') . ':' . $type;
    }
    echo "OP {$m[2]}(" . implode(',', $params) . "):{$m[1]}\n";
}
for ($i = 2; $i + 1 < $argc; $i += 2) {
    try {
        $result = $client->__soapCall($argv[$i], json_decode($argv[$i + 1], true));
        echo "CALL RESULT " . json_encode($result, JSON_UNESCAPED_UNICODE | JSON_PRESERVE_ZERO_FRACTION) . "\n";
    } catch (SoapFault $fault) {
        echo "CALL FAULT {$fault->faultcode}|{$fault->getMessage()}\n";
    }
}
