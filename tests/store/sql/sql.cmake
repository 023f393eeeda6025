# Tests of the local SQL engine.
add_executable(sql_tests
  ${CMAKE_CURRENT_LIST_DIR}/SqlTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramStatementsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ValuesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IndexUseTest.cpp
)
target_link_libraries(sql_tests orq_sql orq_test_support GTest::gmock GTest::gtest_main)
gtest_discover_tests(sql_tests PROPERTIES LABELS engine)

add_executable(orqdb_sql_tests ${CMAKE_CURRENT_LIST_DIR}/OrqdbSqlTest.cpp)
target_link_libraries(orqdb_sql_tests orq_test_support GTest::gtest_main)
target_compile_definitions(orqdb_sql_tests PRIVATE ORQDB_PATH="$<TARGET_FILE:orqdb>")
add_dependencies(orqdb_sql_tests orqdb)
gtest_discover_tests(orqdb_sql_tests)
