# The printed documents, rendered by orqdb imprimir and read back with pdftotext and zbarimg.
add_executable(reports_tests reports/PrintedDocumentsTest.cpp)
target_link_libraries(reports_tests orq_test_support GTest::gtest_main)
target_compile_definitions(reports_tests PRIVATE ORQDB_PATH="$<TARGET_FILE:orqdb>")
add_dependencies(reports_tests orqdb)
gtest_discover_tests(reports_tests)
