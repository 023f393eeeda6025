# The central office's web services (included from tests/CMakeLists.txt): the SOAP client,
# the slip operations, the central status, the proxy and the windows, against the central
# office simulator's web side (and Debian's tinyproxy for the proxy).
add_executable(central_tests
  ${CMAKE_CURRENT_LIST_DIR}/CentralStatusTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HttpsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProxyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SlipTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WebServicesTest.cpp
  support/QtTestMain.cpp
)
target_link_libraries(central_tests orq_central orq_install orq_test_centralsim orq_test_tls PkgConfig::ORQ_TIFF)
target_compile_definitions(central_tests PRIVATE ORQ_FINGERPRINT_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures/fingerprints")
gtest_discover_tests(central_tests PROPERTIES TIMEOUT 180)

add_executable(orqdb_status_tests ${CMAKE_CURRENT_LIST_DIR}/OrqdbStatusTest.cpp support/QtTestMain.cpp)
target_link_libraries(orqdb_status_tests orq_central orq_install orq_test_centralsim PkgConfig::ORQ_TIFF)
target_compile_definitions(orqdb_status_tests PRIVATE ORQDB_PATH="$<TARGET_FILE:orqdb>")
add_dependencies(orqdb_status_tests orqdb)
gtest_discover_tests(orqdb_status_tests PROPERTIES TIMEOUT 180)

add_executable(central_windows_tests
  ${CMAKE_CURRENT_LIST_DIR}/CentralWindowsTest.cpp
  support/WidgetTestMain.cpp
)
target_link_libraries(central_windows_tests orq_central_windows orq_request_windows orq_install orq_test_centralsim
  PkgConfig::ORQ_TIFF Qt6::Test)
gtest_discover_tests(central_windows_tests PROPERTIES TIMEOUT 180)

# The biometric verification window against the simulator's VerificarHuella, with prints
# pressed on libfprint's virtual reader.
add_executable(bioverif_tests
  ${CMAKE_CURRENT_LIST_DIR}/BioVerifTest.cpp
  support/VirtualReaderTestMain.cpp
)
target_link_libraries(bioverif_tests orq_shell orq_bioverif_window orq_fingerpress orq_install orq_test_centralsim
  PkgConfig::ORQ_TIFF Qt6::Test)
target_compile_definitions(bioverif_tests PRIVATE
  ORQ_FINGERPRINT_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures/fingerprints" ORQDB_PATH="$<TARGET_FILE:orqdb>")
add_dependencies(bioverif_tests orqdb)
gtest_discover_tests(bioverif_tests PROPERTIES TIMEOUT 180)
