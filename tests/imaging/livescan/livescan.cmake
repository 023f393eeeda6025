# The live-scan device layer through libfprint's virtual image reader, and fingerpress.
add_executable(livescan_device_tests
  ${CMAKE_CURRENT_LIST_DIR}/FingerScanTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/VirtualReaderTestMain.cpp
)
target_link_libraries(livescan_device_tests orq_livescan orq_fingerpress orq_test_support Qt6::Widgets)
target_compile_definitions(livescan_device_tests PRIVATE
  ORQ_FINGERPRINT_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures/fingerprints")
gtest_discover_tests(livescan_device_tests)
