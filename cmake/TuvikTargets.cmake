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

function(tuvik_engine_library name)
  tuvik_collect_sources(sources ${ARGN})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  find_package(Threads REQUIRED)
  target_link_libraries(${name} PUBLIC Threads::Threads)
  tuvik_warnings(${name})
endfunction()

# Links the engine whole, so static registrations survive.
function(tuvik_link_engine target)
  set(visibility PRIVATE)
  if(ARGC GREATER 1)
    set(visibility ${ARGV1})
  endif()
  target_link_libraries(${target} ${visibility} "$<LINK_LIBRARY:WHOLE_ARCHIVE,tuvik_engine>")
endfunction()
