# Helpers shared by every target of the project.

# Warnings on our own code only; errors when TUVIK_WERROR is on.
function(tuvik_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${TUVIK_WERROR}>:-Werror>)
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
# to the layer declared before it. The table of layers is kept for the
# include check (TUVIK_ENGINE_LAYERS: "name=folder,folder" per layer).
function(tuvik_engine_layer name)
  tuvik_collect_sources(sources ${ARGN})
  set(target tuvik_${name})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  find_package(Threads REQUIRED)
  target_link_libraries(${target} PUBLIC Threads::Threads)
  get_property(below GLOBAL PROPERTY TUVIK_TOP_LAYER)
  if(below)
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${below}>")
  endif()
  tuvik_warnings(${target})
  set_property(GLOBAL PROPERTY TUVIK_TOP_LAYER ${target})
  list(JOIN ARGN "," folders)
  set_property(GLOBAL APPEND PROPERTY TUVIK_ENGINE_LAYERS "${name}=${folders}")
endfunction()

# The whole engine: the top layer, which brings every layer below it.
function(tuvik_engine_library name)
  get_property(top GLOBAL PROPERTY TUVIK_TOP_LAYER)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${top}>")
endfunction()

# A layer above the whole engine that stays out of it: a static library of
# the given folders for one program (and its tests), in the include check's
# table as the highest layer so far.
function(tuvik_program_layer name)
  tuvik_collect_sources(sources ${ARGN})
  set(target tuvik_${name})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  tuvik_link_engine(${target} PUBLIC)
  tuvik_warnings(${target})
  list(JOIN ARGN "," folders)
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
