# The install tree (cmake --install BUILD --prefix /opt/erp; scripts/package-deb.sh packs it):
#   bin/           erp-host, its settings, the libraries, the commands, the report templates and
#                  the NF-e schemas, all found beside the host; service.ini is the installation's
#   share/erp/     the schema script and the systemd unit
#   htdocs/ dados/ nfes/   the installations, their databases, their files (the logs go to /var/log/erp)
# The host runs from <prefix>/bin, so <prefix> is the root of the installations.
set(_programs erp-host erp-demo erp-db-upgrade erp-scramble)
set(_libraries quenzo drapel)
install(TARGETS ${_programs} RUNTIME DESTINATION bin)
install(TARGETS ${_libraries} LIBRARY DESTINATION bin)
# `installed` builds what the install tree takes and nothing more: scripts/package-check.sh builds it
# alone in a fresh folder and finds every file of the package in what it installs.
add_custom_target(installed)
add_dependencies(installed ${_programs} ${_libraries})
# erp-host.json serves with one worker (an embedded database allows no more), erp-host.server.json,
# the unit's, with four for installations on a Firebird server.
install(FILES scripts/erp-host.installed.json DESTINATION bin RENAME erp-host.json)
install(FILES scripts/erp-host.server.json DESTINATION bin)
# The report templates are installed by erp_report_templates, from their sources.
install(DIRECTORY "${CMAKE_BINARY_DIR}/bin/Schemas" DESTINATION bin)
install(FILES db/schema.sql scripts/erp-host.service DESTINATION share/erp)
foreach(folder htdocs dados nfes)
  install(DIRECTORY DESTINATION ${folder})
endforeach()
