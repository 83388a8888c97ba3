# The rooms of the plug-in and of the workbench: the folder of each, and which rooms its code may
# include. The Linux build and the Windows cross build both make their libraries from this table;
# each adds the outside libraries (AGG, pugixml, JSON) its toolchain has.
#
# How a wrong-way include fails: a room's headers are included as "room/file.h", and a room's
# target sees only the include roots of its own room and of the rooms it may use. A root is a
# folder of the build tree holding a single link, named after the room, to the room's sources
# (<build>/rooms/tools/tools -> plugin/tools), so no root shows a sibling room. PUBLIC rooms are
# those the room's headers include (its users see them too); PRIVATE ones only its sources use.
# Two ways round the roots are checked by tests/layout instead, with the table: an include that
# climbs out of its folder ("../"), and the api room's own sources, which sit in the workbench's
# folder, where the compiler looks first.
#
# Sources are globbed per room, so a file added to a room's folder is built with the room.

get_filename_component(cw_rooms_source_dir ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(cw_rooms_root_dir ${CMAKE_BINARY_DIR}/rooms)

# cw_room(<room> <folder> [TARGET <name>] [TOP] [HEADERS <file>...]
#         [PUBLIC <room>...] [PRIVATE <room>...] [PORTABLE <file>...])
#   TOP       the room is the folder's own top level: its *.cpp and *.h, not its subfolders,
#             whose headers are included by their bare names ("workbench.h")
#   HEADERS   the room is only these headers of the folder's top level (no sources)
#   PORTABLE  the room's sources a build without POSIX files and pugixml takes (Windows)
# The room "abi" stands for the contract headers (target cw_abi, made by each build).
function(cw_room room folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "TOP" "TARGET" "HEADERS;PUBLIC;PRIVATE;PORTABLE")
  if(NOT arg_TARGET)
    set(arg_TARGET cw_${room})
  endif()
  set(cw_room_${room}_folder ${cw_rooms_source_dir}/${folder} PARENT_SCOPE)
  set(cw_room_${room}_target ${arg_TARGET} PARENT_SCOPE)
  set(cw_room_${room}_top ${arg_TOP} PARENT_SCOPE)
  set(cw_room_${room}_headers ${arg_HEADERS} PARENT_SCOPE)
  set(cw_room_${room}_public ${arg_PUBLIC} PARENT_SCOPE)
  set(cw_room_${room}_private ${arg_PRIVATE} PARENT_SCOPE)
  set(cw_room_${room}_portable ${arg_PORTABLE} PARENT_SCOPE)
endfunction()

# The contract headers: cw_abi, which each build makes (they are included by their bare names).
cw_room(abi abi TARGET cw_abi)
# The resource numbers by name (resource_ids.h), written at build time from the resource file:
# made by plugin/resources (or the Windows build), not by cw_add_room.
cw_room(ids plugin/resources TARGET cw_resource_ids)

# The plug-in: the kernel at the bottom, the host wrappers, the framework on both, the tools and
# the commands on the framework, the composition root (module) on everything.
cw_room(geometry  plugin/geometry)
cw_room(host      plugin/host      PUBLIC abi)
cw_room(platform  plugin/platform  PUBLIC abi)
cw_room(framework plugin/framework PUBLIC geometry host abi ids PRIVATE platform)
cw_room(tools     plugin/tools     PUBLIC framework geometry host abi ids)
cw_room(commands  plugin/commands  PUBLIC geometry abi PRIVATE framework host platform ids)
cw_room(module    plugin/module    PRIVATE tools commands framework host platform geometry abi)

# The workbench: the document model and the file layer at the bottom, SVG on both; the public
# records (what the API hands out), which the suites fill in; the public API on the suites; the
# scripts and the server on the public API, never on the suites.
cw_room(model     workbench/model   TARGET cw_wb_model  PUBLIC abi)
cw_room(io        workbench/io      TARGET cw_wb_io
        PORTABLE user_text.cpp)
cw_room(svg       workbench/svg     TARGET cw_wb_svg    PUBLIC model PRIVATE io
        PORTABLE svg_numbers.cpp)
cw_room(records   workbench         TARGET cw_wb_records HEADERS host_records.h PUBLIC model abi)
cw_room(suites    workbench/suites  TARGET cw_wb_suites PUBLIC records model abi PRIVATE io)
cw_room(api       workbench         TARGET cw_wb_api    TOP
        PUBLIC records model abi ids PRIVATE suites svg io)
cw_room(script    workbench/script  TARGET cw_wb_script PUBLIC api records PRIVATE svg io model)
cw_room(server    workbench/server  TARGET cw_web_server PUBLIC api model PRIVATE svg io ids)

# Every source of a room (its PORTABLE ones with PORTABLE set); a room's demo/ programs are not
# part of it.
function(cw_room_sources room out)
  cmake_parse_arguments(PARSE_ARGV 2 arg "PORTABLE" "" "")
  set(folder ${cw_room_${room}_folder})
  if(arg_PORTABLE)
    list(TRANSFORM cw_room_${room}_portable PREPEND ${folder}/ OUTPUT_VARIABLE sources)
  elseif(cw_room_${room}_headers)
    set(sources)
  elseif(cw_room_${room}_top)
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/demo/")
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The room's include root (see the opening comment): a link to its folder, or for a top-level
# room links to its headers alone. Links that are no longer wanted are removed (only the links).
function(cw_room_root room out)
  set(root ${cw_rooms_root_dir}/${room})
  set(folder ${cw_room_${room}_folder})
  file(MAKE_DIRECTORY ${root})
  if(cw_room_${room}_headers)
    set(wanted ${cw_room_${room}_headers})
  elseif(cw_room_${room}_top)
    file(GLOB wanted CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.h)
  else()
    get_filename_component(wanted ${folder} NAME)
  endif()
  file(GLOB present RELATIVE ${root} LIST_DIRECTORIES true ${root}/*)
  foreach(name IN LISTS present)
    if(NOT name IN_LIST wanted)
      file(REMOVE ${root}/${name})
    endif()
  endforeach()
  foreach(name IN LISTS wanted)
    if(NOT IS_SYMLINK ${root}/${name})
      if(cw_room_${room}_headers OR cw_room_${room}_top)
        file(CREATE_LINK ${folder}/${name} ${root}/${name} SYMBOLIC)
      else()
        file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
      endif()
    endif()
  endforeach()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# cw_add_room(<room> [STATIC|OBJECT] [PORTABLE]): the room's library, named by the table, with
# its include root and the rooms it may use. A room without sources is an INTERFACE library.
function(cw_add_room room)
  cmake_parse_arguments(PARSE_ARGV 1 arg "STATIC;OBJECT;PORTABLE" "" "")
  set(target ${cw_room_${room}_target})
  if(arg_PORTABLE)
    cw_room_sources(${room} sources PORTABLE)
  else()
    cw_room_sources(${room} sources)
  endif()
  cw_room_root(${room} root)
  if(NOT sources)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    foreach(used IN LISTS cw_room_${room}_public cw_room_${room}_private)
      target_link_libraries(${target} INTERFACE ${cw_room_${used}_target})
    endforeach()
    return()
  endif()
  if(arg_OBJECT)
    add_library(${target} OBJECT ${sources})
  else()
    add_library(${target} STATIC ${sources})
  endif()
  target_include_directories(${target} PUBLIC ${root})
  foreach(used IN LISTS cw_room_${room}_public)
    target_link_libraries(${target} PUBLIC ${cw_room_${used}_target})
  endforeach()
  foreach(used IN LISTS cw_room_${room}_private)
    target_link_libraries(${target} PRIVATE ${cw_room_${used}_target})
  endforeach()
endfunction()
