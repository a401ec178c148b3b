# The controller link, in two layers over the blocks:
# - orvex_link: the programming device's side (AS511 on a serial line, MC5, the
#   directory text, S5D files), part of the core;
# - orvex_virtual_plc: the controller's side and its scan cycle on our engine,
#   for the virtual controller orvex-plc and the link's tests.
find_package(Threads REQUIRED)

orvex_folder_layer(orvex_link link DEPENDS orvex_blocks orvex_status Threads::Threads)

orvex_folder_layer(orvex_virtual_plc plc DEPENDS orvex_link orvex_engine)

add_executable(orvex-plc tools/orvex_plc.cpp)
target_link_libraries(orvex-plc PRIVATE orvex_virtual_plc orvex_status)

add_executable(orvex-link tools/orvex_link.cpp)
target_link_libraries(orvex-link PRIVATE orvex_link orvex_status orvex_shell)
