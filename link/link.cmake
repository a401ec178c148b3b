# The controller link, in two layers over the blocks:
# - orvex_link: the programming device's side (AS511 on a serial line, MC5, the
#   directory text, S5D files), part of the core;
# - orvex_virtual_plc: the controller's side and its scan cycle on our engine,
#   for the virtual controller orvex-plc and the link's tests.
find_package(Threads REQUIRED)

orvex_layer(orvex_link
  SOURCES link/as511_client.cpp link/as511_frame.cpp link/as511_link.cpp link/byte_channel.cpp
          link/directory_text.cpp link/link_context.cpp link/link_operand.cpp link/link_ports.cpp
          link/mc5_block.cpp link/mc5_decode.cpp link/mc5_encode.cpp link/mc5_forms.cpp
          link/s5d.cpp link/serial_link.cpp
  HEADERS link/as511_client.h link/as511_frame.h link/as511_link.h link/as511_protocol.h link/byte_channel.h
          link/controller_link.h link/directory_text.h link/link_context.h link/link_operand.h
          link/link_ports.h link/mc5.h link/mc5_forms.h link/s5d.h link/serial_link.h
          link/serial_link_status.h
  DEPENDS orvex_blocks orvex_status Threads::Threads)

orvex_layer(orvex_virtual_plc
  SOURCES link/plc_engine.cpp link/virtual_plc.cpp
  HEADERS link/plc_engine.h link/virtual_plc.h
  DEPENDS orvex_link orvex_engine)

add_executable(orvex-plc tools/orvex_plc.cpp)
target_link_libraries(orvex-plc PRIVATE orvex_virtual_plc orvex_status)

add_executable(orvex-link tools/orvex_link.cpp)
target_link_libraries(orvex-link PRIVATE orvex_link orvex_status orvex_shell)
