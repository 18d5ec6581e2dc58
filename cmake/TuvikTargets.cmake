# Helpers shared by every target of the project.

# Warnings on our own code only; errors when TUVIK_WERROR is on.
function(tuvik_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${TUVIK_WERROR}>:-Werror>)
endfunction()

# Every library precompiles the headers nearly all of its files include:
# parsing them is most of a file's compile time. A file built with options
# of its own that change the language (-fno-rtti) must skip them. With GCC
# they are off: its precompiled headers would save as much, but code of the
# standard library's headers inlined from one then warns (-Wstringop-overread
# at -O3) as if it were ours.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(pch_by_default ON)
else()
  set(pch_by_default OFF)
endif()
option(TUVIK_PCH "Precompile the headers most files of a library include" ${pch_by_default})
set(TUVIK_PCH_COMMON
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <functional> <map> <memory> <mutex>
  <optional> <stdexcept> <string> <string_view> <unordered_map> <utility> <vector>
  ${PROJECT_SOURCE_DIR}/Common/Code/QVExceptionClass.h ${PROJECT_SOURCE_DIR}/Common/Code/QVLog.h)
# tuvik_precompile(TARGET header...): the given headers, after the shared
# set the first time.
function(tuvik_precompile target)
  if(NOT TUVIK_PCH)
    return()
  endif()
  get_target_property(headers ${target} PRECOMPILE_HEADERS)
  if(NOT headers)
    target_precompile_headers(${target} PRIVATE ${TUVIK_PCH_COMMON})
  endif()
  if(ARGN)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# Collects the sources of the given folders (relative to the project root).
function(tuvik_collect_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/*.cpp
      ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# One layer of the engine: a static library of the given folders, linked
# to the layer declared before it, and to the heavy platform pieces its own
# folders use (PLATFORM gui gl ...), so a program that stops at a lower layer
# carries none of them. The table of layers is kept for the include check
# (TUVIK_ENGINE_LAYERS: "name=folder,folder" per layer).
function(tuvik_engine_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "PLATFORM")
  set(folders_list ${layer_UNPARSED_ARGUMENTS})
  tuvik_collect_sources(sources ${folders_list})
  set(target tuvik_${name})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  find_package(Threads REQUIRED)
  target_link_libraries(${target} PUBLIC Threads::Threads)
  get_property(below GLOBAL PROPERTY TUVIK_TOP_LAYER)
  if(below)
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${below}>")
  endif()
  foreach(piece IN LISTS layer_PLATFORM)
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,tuvik_platform_${piece}>")
  endforeach()
  tuvik_warnings(${target})
  tuvik_precompile(${target})
  set_property(GLOBAL PROPERTY TUVIK_TOP_LAYER ${target})
  list(JOIN folders_list "," folders)
  set_property(GLOBAL APPEND PROPERTY TUVIK_ENGINE_LAYERS "${name}=${folders}")
endfunction()

# A heavy platform piece (its own third-party libraries): a static library
# of the given folders on the foundation, in the foundation's row of the
# include check, so a program links only the pieces it uses.
function(tuvik_platform_library name)
  tuvik_collect_sources(sources ${ARGN})
  set(target tuvik_platform_${name})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,tuvik_foundation>")
  tuvik_warnings(${target})
  tuvik_precompile(${target})
  get_property(layers GLOBAL PROPERTY TUVIK_ENGINE_LAYERS)
  set(updated)
  foreach(layer IN LISTS layers)
    if(layer MATCHES "^foundation=")
      list(JOIN ARGN "," folders)
      set(layer "${layer},${folders}")
    endif()
    list(APPEND updated "${layer}")
  endforeach()
  set_property(GLOBAL PROPERTY TUVIK_ENGINE_LAYERS "${updated}")
endfunction()

# The whole engine: the top layer, which brings every layer below it.
function(tuvik_engine_library name)
  get_property(top GLOBAL PROPERTY TUVIK_TOP_LAYER)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${top}>")
endfunction()

# A library outside the engine's stack: a static library of the given
# folders that links only the given libraries (whole), in the include
# check's table where it is declared, so its folders include only what lies
# below that row. The client support library sits on the foundation; a
# program's own code (the installer's, the applet's) comes last.
function(tuvik_program_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 program "" "" "FOLDERS;LINKS")
  tuvik_collect_sources(sources ${program_FOLDERS})
  set(target tuvik_${name})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(library IN LISTS program_LINKS)
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
  endforeach()
  tuvik_warnings(${target})
  tuvik_precompile(${target})
  list(JOIN program_FOLDERS "," folders)
  set_property(GLOBAL APPEND PROPERTY TUVIK_ENGINE_LAYERS "${name}=${folders}")
endfunction()

# Links the engine whole, so static registrations survive.
function(tuvik_link_engine target)
  set(visibility PRIVATE)
  if(ARGC GREATER 1)
    set(visibility ${ARGV1})
  endif()
  target_link_libraries(${target} ${visibility} tuvik_engine)
endfunction()
