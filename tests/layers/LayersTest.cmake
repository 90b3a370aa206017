# The layer check's verdict on a table of links ("from|to|from target|to target") and includes
# ("file|included path"), each with its expected count.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ErpLayers.cmake)

set(cases
  "platform/db|platform/core|a|b=0"        # within a layer
  "foundation|platform/db|a|b=0"           # down
  "service|documents|a|b=0"
  "tests/service|service|a|b=0"            # tests link anything
  "bench/dados|foundation|a|b=0"
  "cmake|service|a|b=0"                    # a folder outside the order is not checked
  "platform/core|foundation|a|b=1"         # up
  "nfe/model|service|nfe_model|quenzo_funcoes=1"
  "billing|documents|a|b=1"
  "conference|service|a|b=1"
  "foundation|tests/support|a|b=1"
  "nfe/services|nfe/model|a|b=0"           # within a peer
  "boleto/registration|nfe/model|boleto_registration|nfe_model=1"  # across peers
  "nfe/model|boleto/slips|a|b=1"
  "billing|boleto/slips|a|b=0"             # above both peers
  "billing|nfe/model|a|b=0"
  # Includes by the same rule, file by file.
  "boleto/slips/kwBancos.cpp|platform/core/Text.h=0"
  "boleto/registration/driver/BoletoWS.h|foundation/xml/Gerador.h=0"
  "boleto/registration/driver/BoletoWS.h|boleto/registration/ws/Json.h=0"
  "boleto/registration/driver/BoletoWS.h|nfe/model/Gerador.h=1"
  "nfe/model/NFeW.cpp|boleto/slips/kwCobranca.h=1"
  "foundation/UFuncoes.cpp|documents/UBoletoAux.h=1"
  "documents/UBoletoAux.cpp|nfe/model/UtilFiscal.h=0"
  "boleto/slips/kwSaida.cpp|boleto/slips/BoletoLayout.inc=0"
  "boleto/slips/kwSaida.cpp|date/tz.h=0")             # a library's header
foreach(c IN LISTS cases)
  string(REGEX MATCH "^(.*)=([0-9]+)$" _ "${c}")
  set(edge "${CMAKE_MATCH_1}")
  set(want "${CMAKE_MATCH_2}")
  erp_layer_violations(bad "${edge}")
  list(LENGTH bad got)
  if(NOT got EQUAL want)
    message(SEND_ERROR "${edge}: ${got} forbidden uses, expected ${want}")
  endif()
endforeach()

# The message names both targets and both folders.
erp_layer_violations(bad "nfe/model|service|nfe_model|quenzo_funcoes")
if(NOT bad STREQUAL "nfe_model (nfe/model/) -> quenzo_funcoes (service/)")
  message(SEND_ERROR "message: ${bad}")
endif()

erp_layer_violations(bad "boleto/registration/banks/Sicoob.cpp|nfe/model/TimeZoneConf.h")
if(NOT bad STREQUAL "boleto/registration/banks/Sicoob.cpp includes nfe/model/TimeZoneConf.h")
  message(SEND_ERROR "include message: ${bad}")
endif()

# The tree itself: no source includes a file of a higher folder or of a peer's.
erp_include_edges("${CMAKE_CURRENT_LIST_DIR}/../.." edges)
erp_layer_violations(bad ${edges})
if(bad)
  list(JOIN bad "\n  " text)
  message(SEND_ERROR "forbidden includes in the tree:\n  ${text}")
endif()
