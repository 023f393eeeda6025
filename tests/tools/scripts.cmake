# The set-up scripts: the package installation on a fake system with recorders in place of apt
# and the service tools, and the demo's scanner with a stub scanimage and the real orqdb.
add_test(NAME scripts.install_packages COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_packages_test.sh)
add_test(NAME scripts.demo_scanner COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/demo_scanner_test.sh $<TARGET_FILE:orqdb>)
