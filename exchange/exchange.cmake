# The item-exchange libraries libquillon (shared table and window messages) and
# libbrennic (items on the D-Bus session bus), their clients and installation.
# Each library exports exactly its version script's names (ORVEX_QUILLON_EXPORTS,
# ORVEX_BRENNIC_EXPORTS, which tests/CMakeLists.txt checks).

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

# The names each library exports: the item operations with the library's
# suffix, and its own calls.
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

  # The costs of pushing items, of requests and of advises (bench/exchange).
  if(ORVEX_BENCH)
    find_package(benchmark REQUIRED)
    add_executable(items_bench bench/exchange/items_bench.cpp)
    target_link_libraries(items_bench PRIVATE orvex_core benchmark::benchmark Qt6::Core Qt6::DBus
      -Wl,--no-as-needed brennic quillon -Wl,--as-needed)
    target_compile_definitions(items_bench PRIVATE
      ORVEX_ITEM_SERVER="$<TARGET_FILE:orvex-item-server>" ORVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    # orvex-item-server is a test helper (tests/CMakeLists.txt).
    add_dependencies(items_bench orvex-item-server)
  endif()
endif()
