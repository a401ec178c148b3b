# The core and the desktop program are built as a ladder of libraries, one per
# layer, each linking only what lies below it. A layer's headers are staged in a
# folder of its own in the build tree (links to the sources), and a target sees
# only the staged folders of the layers it links: an include of a header from a
# layer above, or from a layer it does not name, does not compile.
#
#   orvex_layer(NAME SOURCES a.cpp ... HEADERS a.h ... DEPENDS lower layers ...)
#
# Sources include every header by its path from the source root
# ("memory/plc_memory.h"), never by a bare name, so that the lookup always goes
# through the staged folders.
function(orvex_layer name)
  cmake_parse_arguments(LAYER "" "" "SOURCES;HEADERS;DEPENDS" ${ARGN})
  set(stage ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${stage})
  foreach(header ${LAYER_HEADERS})
    get_filename_component(folder ${header} DIRECTORY)
    file(MAKE_DIRECTORY ${stage}/${folder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${stage}/${header} SYMBOLIC)
  endforeach()
  if(LAYER_SOURCES)
    add_library(${name} STATIC ${LAYER_SOURCES} ${LAYER_HEADERS})
    target_include_directories(${name} PUBLIC ${stage})
    target_link_libraries(${name} PUBLIC ${LAYER_DEPENDS})
  else()
    add_library(${name} INTERFACE ${LAYER_HEADERS})
    target_include_directories(${name} INTERFACE ${stage})
    target_link_libraries(${name} INTERFACE ${LAYER_DEPENDS})
  endif()
endfunction()

# The sources and headers of one folder, for the layers of the desktop program,
# whose folders grow window by window.
function(orvex_folder_files folder sources headers)
  file(GLOB found_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  file(GLOB found_headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  set(${sources} ${found_sources} PARENT_SCOPE)
  set(${headers} ${found_headers} PARENT_SCOPE)
endfunction()

# A layer that owns one folder: every source, header and table (.def) in it.
#
#   orvex_folder_layer(NAME FOLDER [HEADERS extra headers ...] [DEPENDS lower layers ...])
function(orvex_folder_layer name folder)
  cmake_parse_arguments(LAYER "" "" "HEADERS;DEPENDS" ${ARGN})
  orvex_folder_files(${folder} sources headers)
  file(GLOB tables CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.def)
  orvex_layer(${name}
    SOURCES ${sources}
    HEADERS ${headers} ${tables} ${LAYER_HEADERS}
    DEPENDS ${LAYER_DEPENDS})
endfunction()
