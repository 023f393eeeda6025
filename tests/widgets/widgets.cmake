# The data-aware controls over memory data sets (included from tests/CMakeLists.txt).
add_executable(data_controls_tests widgets/DataControlsTest.cpp support/WidgetTestMain.cpp)
target_link_libraries(data_controls_tests orq_widgets orq_test_support Qt6::Test)
gtest_discover_tests(data_controls_tests)
