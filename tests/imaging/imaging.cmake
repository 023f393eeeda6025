# Tests of the WSQ codec, the finger images and archives, the converter programs and the
# synthetic finger generator. The reference fingerprints are in tests/fixtures/fingerprints.
set(ORQ_FINGERPRINT_FIXTURES ${CMAKE_SOURCE_DIR}/tests/fixtures/fingerprints)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LEPTONICA REQUIRED IMPORTED_TARGET lept)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

add_executable(wsq_tests
  ${CMAKE_CURRENT_LIST_DIR}/WsqCodecTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WsqpackTest.cpp
)
target_link_libraries(wsq_tests orq_wsq orq_fingergen GTest::gtest_main)
target_compile_definitions(wsq_tests PRIVATE ORQ_FINGERPRINT_FIXTURES="${ORQ_FINGERPRINT_FIXTURES}")
gtest_discover_tests(wsq_tests)

add_executable(finger_images_tests
  ${CMAKE_CURRENT_LIST_DIR}/BitmapUtilTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComponerFichaTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EjecutarYEsperarTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FingerArchiveTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FingerGenTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WsqUtilTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/QtTestMain.cpp
)
target_link_libraries(finger_images_tests orq_fingers orq_fingergen orq_install orq_test_support
                      PkgConfig::LEPTONICA PkgConfig::LIBZIP)
target_compile_definitions(finger_images_tests PRIVATE
  ORQ_FINGERPRINT_FIXTURES="${ORQ_FINGERPRINT_FIXTURES}"
  BMP2WSQ_PATH="$<TARGET_FILE:bmp2wsq>"
  WSQ2BMP_PATH="$<TARGET_FILE:wsq2bmp>")
add_dependencies(finger_images_tests bmp2wsq wsq2bmp)
gtest_discover_tests(finger_images_tests)

# The scanner layer against the SANE test backend, and the card and document pages.
add_executable(scanner_tests
  ${CMAKE_CURRENT_LIST_DIR}/ScannerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PagesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScanCommandTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/QtTestMain.cpp
)
target_link_libraries(scanner_tests orq_scanner orq_imaging_checks orq_test_support PkgConfig::LEPTONICA PkgConfig::ORQ_TIFF)
target_compile_definitions(scanner_tests PRIVATE ORQDB_PATH="$<TARGET_FILE:orqdb>")
add_dependencies(scanner_tests orqdb)
gtest_discover_tests(scanner_tests)

# The imaging windows over the SANE test backend.
add_executable(imaging_windows_tests
  ${CMAKE_CURRENT_LIST_DIR}/ImagingWindowsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QualityWindowTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/WidgetTestMain.cpp
)
target_link_libraries(imaging_windows_tests orq_imaging_windows orq_test_support Qt6::Test)
target_compile_definitions(imaging_windows_tests PRIVATE ORQ_OFFICE_SCREEN="${CMAKE_CURRENT_SOURCE_DIR}/support/office-screen.json")
gtest_discover_tests(imaging_windows_tests)

# The request windows with the imaging windows.
add_executable(request_images_tests
  ${CMAKE_CURRENT_LIST_DIR}/RequestImagesTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/WidgetTestMain.cpp
)
target_link_libraries(request_images_tests orq_request_windows orq_install orq_test_support Qt6::Test)
gtest_discover_tests(request_images_tests)

# The fingerprint quality grader against the calibration images and their reference grades.
set(ORQ_QUALITY_FIXTURES ${CMAKE_SOURCE_DIR}/tests/fixtures/quality)
add_executable(quality_tests
  ${CMAKE_CURRENT_LIST_DIR}/QualityCalibrationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QualityCommandTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QualityMapsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QualityTest.cpp
)
target_link_libraries(quality_tests orq_quality Qt6::Gui GTest::gtest_main)
target_compile_definitions(quality_tests PRIVATE ORQ_QUALITY_FIXTURES="${ORQ_QUALITY_FIXTURES}"
                                                 ORQDB_PATH="$<TARGET_FILE:orqdb>")
add_dependencies(quality_tests orqdb)
gtest_discover_tests(quality_tests)

# The live-scan save and stored archives, without windows, with the real converter and
# Info-ZIP's unzip; orqdb's card sheet from a stored archive.
add_executable(livescan_capture_tests
  ${CMAKE_CURRENT_LIST_DIR}/LiveScanCardCommandTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiveScanSaveTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/QtTestMain.cpp
)
target_link_libraries(livescan_capture_tests orq_livescan_capture orq_fingergen orq_test_support PkgConfig::LIBZIP)
target_compile_definitions(livescan_capture_tests PRIVATE
  ORQ_FINGERPRINT_FIXTURES="${ORQ_FINGERPRINT_FIXTURES}"
  BMP2WSQ_PATH="$<TARGET_FILE:bmp2wsq>"
  ORQDB_PATH="$<TARGET_FILE:orqdb>")
add_dependencies(livescan_capture_tests bmp2wsq orqdb)
gtest_discover_tests(livescan_capture_tests)

# The live-scan capture window with the request windows, libfprint's virtual reader and the
# converter; Tactora's readers' panel on the same reader.
add_executable(livescan_windows_tests
  ${CMAKE_CURRENT_LIST_DIR}/LiveScanWindowTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReaderPanelTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/VirtualReaderTestMain.cpp
)
target_link_libraries(livescan_windows_tests orq_request_windows orq_install orq_fingerpress orq_test_support
                      PkgConfig::LIBZIP Qt6::Test)
target_compile_definitions(livescan_windows_tests PRIVATE
  ORQ_FINGERPRINT_FIXTURES="${ORQ_FINGERPRINT_FIXTURES}"
  BMP2WSQ_PATH="$<TARGET_FILE:bmp2wsq>")
add_dependencies(livescan_windows_tests bmp2wsq)
gtest_discover_tests(livescan_windows_tests)
