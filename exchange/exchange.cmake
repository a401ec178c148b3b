# The item-exchange libraries libquillon (shared table and window messages) and
# libbrennic (items on the D-Bus session bus), their clients, tests and
# installation. Each library exports exactly its version script's names.

# The message layer and the shared table, as a layer on the contract
# (orvex_exchange in CMakeLists.txt) that the tests link with its internals
# visible; the shared library is the same code behind its map.
set(ORVEX_QUILLON_SOURCES
  exchange/msg/endpoint_folder.cpp
  exchange/msg/message_packet.cpp
  exchange/msg/message_layer.cpp
  exchange/msg/shared_table.cpp
  exchange/msg/quillon.cpp)
orvex_layer(quillon_static
  SOURCES ${ORVEX_QUILLON_SOURCES}
  HEADERS exchange/msg/endpoint_folder.h exchange/msg/message_layer.h exchange/msg/message_packet.h
          exchange/msg/shared_table.h
  DEPENDS orvex_exchange)
set_target_properties(quillon_static PROPERTIES POSITION_INDEPENDENT_CODE ON)

add_library(quillon SHARED ${ORVEX_QUILLON_SOURCES})
target_include_directories(quillon PRIVATE ${CMAKE_BINARY_DIR}/layers/quillon_static)
target_link_libraries(quillon PRIVATE orvex_exchange)
# Clients see the two public headers.
target_include_directories(quillon INTERFACE ${CMAKE_BINARY_DIR}/layers/orvex_exchange)
set_target_properties(quillon PROPERTIES
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/exchange/msg/quillon.map)
target_link_options(quillon PRIVATE
  -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/exchange/msg/quillon.map -Wl,--no-undefined)

include(GNUInstallDirs)
install(TARGETS quillon LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The public headers keep their folders, as they include each other by path:
# clients compile with -I<prefix>/include/orvex.
install(FILES exchange/common/orvex_items.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvex/exchange/common)
install(FILES exchange/msg/quillon.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvex/exchange/msg)

# The item client of the window-message library.
enable_language(C)
add_executable(orvex-items tools/orvex_items.c)
target_link_libraries(orvex-items PRIVATE quillon)
set_target_properties(orvex-items PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
install(TARGETS orvex-items RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(ORVEX_TESTS)
find_package(GTest REQUIRED)
include(GoogleTest)
add_executable(exchange_msg_tests
  tests/exchange/msg/message_layer_test.cpp
  tests/exchange/msg/quillon_test.cpp)
target_include_directories(exchange_msg_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(exchange_msg_tests PRIVATE quillon_static GTest::gtest GTest::gtest_main)
target_compile_definitions(exchange_msg_tests PRIVATE
  ORVEX_QUILLON_SO="$<TARGET_FILE:quillon>")
gtest_discover_tests(exchange_msg_tests DISCOVERY_TIMEOUT 60)
endif()

set(ORVEX_ITEM_STEMS INITCLIENT SETUPCLIENT DONECLIENT POKECLIENT INITSERVER SETUPSERVER
  DONESERVER ITEMSCOUNT ADDNAMEITEM GETNAMEITEM SETNAMEITEM GETVALUEITEM SETVALUEITEM
  GETREGSTATUS)
set(ORVEX_QUILLON_EXPORTS qln_open qln_close qln_fd qln_dispatch qln_create_window
  qln_destroy_window qln_send_message qln_set_send_timeout
  qln_server_window qln_table_problem qln_set_lock_timeout qln_table_busy
  orvex_real6_from_double orvex_real6_to_double)
foreach(stem ${ORVEX_ITEM_STEMS})
  list(APPEND ORVEX_QUILLON_EXPORTS ${stem}MME)
endforeach()
string(REPLACE ";" "\\;" quillon_exports "${ORVEX_QUILLON_EXPORTS}")
if(ORVEX_TESTS)
add_test(NAME quillon_exports COMMAND ${CMAKE_COMMAND} -DLIB=$<TARGET_FILE:quillon>
  "-DEXPECTED=${quillon_exports}" -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/exchange/exports.cmake)
endif()

# libbrennic needs QtDBus; without Qt only libquillon is built.
if(ORVEX_GUI)
  find_package(Qt6 6.2 REQUIRED COMPONENTS Core DBus)
  orvex_layer(brennic_parts HEADERS exchange/dde/dde_bus.h DEPENDS orvex_exchange)
  add_library(brennic SHARED exchange/dde/brennic.cpp)
  target_link_libraries(brennic PRIVATE brennic_parts Qt6::Core Qt6::DBus)
  target_compile_definitions(brennic PRIVATE QT_NO_KEYWORDS)
  set_target_properties(brennic PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/exchange/dde/brennic.map)
  target_link_options(brennic PRIVATE
    -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/exchange/dde/brennic.map -Wl,--no-undefined)
  install(TARGETS brennic LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES exchange/dde/brennic.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvex/exchange/dde)

  set(ORVEX_BRENNIC_EXPORTS brennic_set_host brennic_inject_fault)
  foreach(stem ${ORVEX_ITEM_STEMS})
    list(APPEND ORVEX_BRENNIC_EXPORTS ${stem}DDE)
  endforeach()
  string(REPLACE ";" "\\;" brennic_exports "${ORVEX_BRENNIC_EXPORTS}")
  if(ORVEX_TESTS)
  add_test(NAME brennic_exports COMMAND ${CMAKE_COMMAND} -DLIB=$<TARGET_FILE:brennic>
    "-DEXPECTED=${brennic_exports}" -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/exchange/exports.cmake)
  endif()

  # The library's own answers, on a private session bus.
  add_executable(exchange_dde_tests tests/exchange/dde/brennic_test.cpp)
  target_include_directories(exchange_dde_tests PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(exchange_dde_tests PRIVATE brennic brennic_parts Qt6::Core Qt6::DBus
    GTest::gtest)
  add_test(NAME exchange_dde_tests COMMAND dbus-run-session -- $<TARGET_FILE:exchange_dde_tests>)
  set_tests_properties(exchange_dde_tests PROPERTIES TIMEOUT 60)

  # The program's item server without windows, for the tests with real clients.
  add_executable(orvex-item-server tests/exchange/item_server.cpp)
  target_link_libraries(orvex-item-server PRIVATE orvex_core Qt6::Core
    -Wl,--no-as-needed brennic quillon -Wl,--as-needed)
  target_compile_definitions(orvex-item-server PRIVATE QT_NO_KEYWORDS)

  # The DDE server against real clients (Python, busctl, gdbus) on a private bus.
  if(ORVEX_TESTS)
  add_test(NAME exchange_dde_end_to_end
    COMMAND dbus-run-session -- bash ${PROJECT_SOURCE_DIR}/tests/exchange/dde_end_to_end.sh
      ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  set_tests_properties(exchange_dde_end_to_end PROPERTIES TIMEOUT 120)
  # The window-message server against orvex-items and the Python ctypes client.
  add_test(NAME exchange_mme_end_to_end
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/exchange/mme_end_to_end.sh
      ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  set_tests_properties(exchange_mme_end_to_end PROPERTIES TIMEOUT 120)
  endif()

  # The costs of pushing items, of requests and of advises (bench/exchange).
  if(ORVEX_BENCH)
    find_package(benchmark REQUIRED)
    add_executable(items_bench bench/exchange/items_bench.cpp)
    target_link_libraries(items_bench PRIVATE orvex_core benchmark::benchmark Qt6::Core Qt6::DBus
      -Wl,--no-as-needed brennic quillon -Wl,--as-needed)
    target_compile_definitions(items_bench PRIVATE
      ORVEX_ITEM_SERVER="$<TARGET_FILE:orvex-item-server>" ORVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_dependencies(items_bench orvex-item-server)
  endif()
endif()
