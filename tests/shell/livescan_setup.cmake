# The live-scan set-up: the configuration window with its settings and program launches, the
# main window's command, and Tactora as a process on its own Xvfb display.
add_executable(livescan_setup_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/imaging/LiveScanConfigTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/imaging/ProfileIniTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiveScanMenuTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/WidgetTestMain.cpp
)
target_link_libraries(livescan_setup_tests orq_shell orq_install orq_test_support)
gtest_discover_tests(livescan_setup_tests)

pkg_check_modules(ORQ_XCB REQUIRED IMPORTED_TARGET xcb)
add_executable(tactora_tests ${CMAKE_CURRENT_LIST_DIR}/TactoraTest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/QtTestMain.cpp)
target_link_libraries(tactora_tests orq_install orq_test_support Qt6::Gui PkgConfig::ORQ_XCB)
target_compile_definitions(tactora_tests PRIVATE TACTORA_PATH="$<TARGET_FILE:Tactora>")
add_dependencies(tactora_tests Tactora)
gtest_discover_tests(tactora_tests)
