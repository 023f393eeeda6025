# Tests of the MDX production index, with a read-back of our files by Perl's XBase::Index.
add_executable(mdx_tests
  ${CMAKE_CURRENT_LIST_DIR}/MdxKeyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MdxFileTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MdxPerlReadTest.cpp
)
target_link_libraries(mdx_tests orq_dbf GTest::gtest_main)
target_compile_definitions(mdx_tests PRIVATE
  ORQ_MDX_PERL_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/mdx_perl_reads.pl")
gtest_discover_tests(mdx_tests)
