# The request rules over demo installations (included from tests/CMakeLists.txt).
add_executable(request_rules_tests
  requests/PreSendAndEditRulesTest.cpp
  requests/RecordRulesTest.cpp
  support/QtTestMain.cpp
)
target_link_libraries(request_rules_tests orq_requests orq_install orq_test_support PkgConfig::ORQ_TIFF)
gtest_discover_tests(request_rules_tests)
