# The set-up scripts, run on a fake system with recorders in place of apt and the service tools.
add_test(NAME scripts.install_packages COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_packages_test.sh)
