# The data-aware controls over memory data sets (included from tests/CMakeLists.txt).
add_executable(data_controls_tests widgets/DataControlsTest.cpp support/WidgetTestMain.cpp)
target_link_libraries(data_controls_tests orq_widgets orq_test_support Qt6::Test)
gtest_discover_tests(data_controls_tests)

# Where windows open and the sizes they keep, on an office's 1366 x 768 screen.
add_executable(window_placement_tests widgets/WindowPlacementTest.cpp support/WidgetTestMain.cpp)
target_link_libraries(window_placement_tests orq_widgets orq_test_support Qt6::Test)
target_compile_definitions(window_placement_tests PRIVATE ORQ_OFFICE_SCREEN="${CMAKE_CURRENT_SOURCE_DIR}/support/office-screen.json")
gtest_discover_tests(window_placement_tests)
