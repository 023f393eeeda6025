# The card and document image rules (included from tests/CMakeLists.txt).
add_executable(image_rules_tests imaging/checks/ImageRulesTest.cpp support/QtTestMain.cpp)
target_link_libraries(image_rules_tests orq_imaging_checks orq_test_support PkgConfig::ORQ_TIFF Qt6::Gui)
target_compile_definitions(image_rules_tests PRIVATE ORQDB_PATH="$<TARGET_FILE:orqdb>")
add_dependencies(image_rules_tests orqdb)
gtest_discover_tests(image_rules_tests)
