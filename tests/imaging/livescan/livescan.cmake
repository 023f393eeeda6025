# The live-scan device layer through libfprint's virtual image reader, and fingerpress.
add_executable(livescan_device_tests
  ${CMAKE_CURRENT_LIST_DIR}/FingerScanTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/VirtualReaderTestMain.cpp
)
pkg_check_modules(ORQ_TEST_FPRINT REQUIRED IMPORTED_TARGET libfprint-2)
target_link_libraries(livescan_device_tests orq_livescan orq_fingerpress orq_test_support Qt6::Widgets
                      PkgConfig::ORQ_TEST_FPRINT)
# GLib's headers use `signals` as a field name.
target_compile_definitions(livescan_device_tests PRIVATE QT_NO_KEYWORDS)
target_compile_definitions(livescan_device_tests PRIVATE
  ORQ_FINGERPRINT_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures/fingerprints")
gtest_discover_tests(livescan_device_tests)
