# The request windows driven through their controls over demo installations (included from
# tests/CMakeLists.txt).
add_executable(request_windows_tests
  requests/windows/EndToEndTest.cpp
  requests/windows/LookupWindowsTest.cpp
  requests/windows/OfficialWindowTest.cpp
  requests/windows/PersonalWindowTest.cpp
  support/WidgetTestMain.cpp
)
target_link_libraries(request_windows_tests orq_request_windows orq_install orq_test_support Qt6::Test)
target_compile_definitions(request_windows_tests PRIVATE ORQDB_PATH="$<TARGET_FILE:orqdb>"
  ORQ_OFFICE_SCREEN="${CMAKE_CURRENT_SOURCE_DIR}/support/office-screen.json")
add_dependencies(request_windows_tests orqdb)
gtest_discover_tests(request_windows_tests)
