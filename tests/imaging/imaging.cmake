# Tests of the WSQ codec, the finger images and archives, the converter programs and the
# synthetic finger generator. The reference fingerprints live beside the project.
set(ORQ_FINGERPRINT_FIXTURES ${CMAKE_SOURCE_DIR}/../shared/fixtures/fingerprints)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LEPTONICA REQUIRED IMPORTED_TARGET lept)

add_executable(wsq_tests
  ${CMAKE_CURRENT_LIST_DIR}/WsqCodecTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WsqpackTest.cpp
)
target_link_libraries(wsq_tests orq_wsq orq_fingergen GTest::gtest_main)
target_compile_definitions(wsq_tests PRIVATE ORQ_FINGERPRINT_FIXTURES="${ORQ_FINGERPRINT_FIXTURES}")
gtest_discover_tests(wsq_tests)
