# The mail exchange (included from tests/CMakeLists.txt): the package, answer files and
# processing without servers; the transport and the reception against the central office
# simulator's real Dovecot and SMTP server.
add_library(orq_test_centralsim STATIC ${CMAKE_CURRENT_LIST_DIR}/CentralSim.cpp)
target_link_libraries(orq_test_centralsim PUBLIC orq_store orq_test_support Qt6::Core)
target_compile_definitions(orq_test_centralsim PRIVATE
  CENTRALSIM_PATH="${CMAKE_SOURCE_DIR}/tools/centralsim/centralsim.py"
  WSQ2BMP_PATH="$<TARGET_FILE:wsq2bmp>")
# The simulator's fingerprint verification decodes the prints it is sent with wsq2bmp.
add_dependencies(orq_test_centralsim wsq2bmp)
# What the TLS tests connect to: openssl-made certificates and a server that stops at the login.
add_library(orq_test_tls STATIC ${CMAKE_CURRENT_LIST_DIR}/TlsPeers.cpp)
target_link_libraries(orq_test_tls PUBLIC orq_test_support Qt6::Core)
target_compile_definitions(orq_test_tls PRIVATE TLS_TEST_SCRIPTS="${CMAKE_CURRENT_LIST_DIR}")

add_executable(exchange_tests
  ${CMAKE_CURRENT_LIST_DIR}/AnswerFilesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CleanBase64Test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MimeShapeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MimeSimpleMultipartTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PackageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Pop3RetrievalTest.cpp
  support/QtTestMain.cpp
)
target_link_libraries(exchange_tests orq_exchange orq_requests orq_install orq_test_centralsim PkgConfig::ORQ_TIFF
  PkgConfig::ORQ_VMIME)
gtest_discover_tests(exchange_tests)

add_executable(mail_integration_tests
  ${CMAKE_CURRENT_LIST_DIR}/DesktopMailTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MailTransportTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReceptionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SecureMailTest.cpp
  support/QtTestMain.cpp
)
target_link_libraries(mail_integration_tests orq_exchange orq_requests orq_install orq_test_centralsim orq_test_tls
  PkgConfig::ORQ_TIFF Qt6::Test)
gtest_discover_tests(mail_integration_tests PROPERTIES TIMEOUT 120)

add_executable(mail_windows_tests
  ${CMAKE_CURRENT_LIST_DIR}/MailWindowsTest.cpp
  support/WidgetTestMain.cpp
)
target_link_libraries(mail_windows_tests orq_exchange_windows orq_reports orq_requests orq_install
  orq_test_centralsim PkgConfig::ORQ_TIFF Qt6::Test)
target_compile_definitions(mail_windows_tests PRIVATE ORQ_OFFICE_SCREEN="${CMAKE_CURRENT_SOURCE_DIR}/support/office-screen.json")
gtest_discover_tests(mail_windows_tests PROPERTIES TIMEOUT 120)

add_executable(orqdb_mail_tests ${CMAKE_CURRENT_LIST_DIR}/OrqdbMailTest.cpp support/QtTestMain.cpp)
target_link_libraries(orqdb_mail_tests orq_exchange orq_requests orq_install orq_test_centralsim PkgConfig::ORQ_TIFF)
target_compile_definitions(orqdb_mail_tests PRIVATE ORQDB_PATH="$<TARGET_FILE:orqdb>")
add_dependencies(orqdb_mail_tests orqdb)
gtest_discover_tests(orqdb_mail_tests PROPERTIES TIMEOUT 180)

# A live-scan capture's archive mailed by orqdb send.
add_executable(livescan_send_tests ${CMAKE_CURRENT_LIST_DIR}/LiveScanSendTest.cpp support/QtTestMain.cpp)
target_link_libraries(livescan_send_tests orq_exchange orq_requests orq_install orq_test_centralsim orq_livescan_capture
                      orq_fingergen PkgConfig::ORQ_TIFF PkgConfig::LIBZIP)
target_compile_definitions(livescan_send_tests PRIVATE ORQDB_PATH="$<TARGET_FILE:orqdb>" BMP2WSQ_PATH="$<TARGET_FILE:bmp2wsq>"
                                                       ORQ_FINGERPRINT_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures/fingerprints")
add_dependencies(livescan_send_tests orqdb bmp2wsq)
gtest_discover_tests(livescan_send_tests PROPERTIES TIMEOUT 180)

# The certificate policy on every mail connection, and STARTTLS that cannot be stripped.
add_executable(mail_tls_tests ${CMAKE_CURRENT_LIST_DIR}/ServerTrustTest.cpp support/QtTestMain.cpp)
target_link_libraries(mail_tls_tests orq_exchange orq_server_trust orq_test_tls PkgConfig::ORQ_VMIME)
gtest_discover_tests(mail_tls_tests PROPERTIES TIMEOUT 120)
