# The grading layer's tests, and orvex-grade run as a teacher runs it.
file(GLOB ORVEX_GRADING_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/grading/*.cpp)
add_executable(orvex_grading_tests ${ORVEX_GRADING_TESTS})
target_link_libraries(orvex_grading_tests PRIVATE orvex_grading GTest::gtest GTest::gtest_main)
add_dependencies(orvex_grading_tests orvex-grade orvex-run)
target_compile_definitions(orvex_grading_tests PRIVATE
  ORVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  ORVEX_GRADE_PATH="$<TARGET_FILE:orvex-grade>"
  ORVEX_RUN_PATH="$<TARGET_FILE:orvex-run>")
gtest_discover_tests(orvex_grading_tests DISCOVERY_TIMEOUT 60)
