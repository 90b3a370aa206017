# The layer check's verdict on a table of edges: "from|to|from target|to target", expected count.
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
  "foundation|tests/support|a|b=1")
foreach(c IN LISTS cases)
  string(REGEX MATCH "^(.*)=([0-9]+)$" _ "${c}")
  set(edge "${CMAKE_MATCH_1}")
  set(want "${CMAKE_MATCH_2}")
  erp_layer_violations(bad "${edge}")
  list(LENGTH bad got)
  if(NOT got EQUAL want)
    message(SEND_ERROR "${edge}: ${got} upward edges, expected ${want}")
  endif()
endforeach()

# The message names both targets and both folders.
erp_layer_violations(bad "nfe/model|service|nfe_model|quenzo_funcoes")
if(NOT bad STREQUAL "nfe_model (nfe/model/) -> quenzo_funcoes (service/)")
  message(SEND_ERROR "message: ${bad}")
endif()
