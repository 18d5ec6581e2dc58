# System libraries found through pkg-config, asked afresh on every
# configure. FindPkgConfig's pkg_check_modules answers a later configure from
# its cache, which keeps an -isystem folder (SpiderMonkey's) among the
# compile options where the first configure made it an include folder: the
# second configure of a tree changed the command line of every object that
# includes those headers, and ninja compiled them all again (and its scratch
# cache entry prefix_result, which FindCURL writes too, changed hands).
# Nothing of the answer is cached here, so every configure gives the same one.
#
#   tuvik_pkg_config(<name> module...)
#
# makes the imported target PkgConfig::<name>: the modules' include folders
# (-I and -isystem), other compile options, libraries by their full paths
# and other link options; fails naming the modules pkg-config lacks.
find_package(PkgConfig REQUIRED)

# pkg-config's answer to one query (--cflags, --libs) as a list of flags.
function(tuvik_pkg_config_query out query)
  execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} ${query} ${ARGN}
    OUTPUT_VARIABLE answer RESULT_VARIABLE failed ERROR_VARIABLE why
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
  if(failed)
    list(JOIN ARGN " " named)
    message(FATAL_ERROR "pkg-config ${query} ${named} failed: ${why}")
  endif()
  separate_arguments(answer UNIX_COMMAND "${answer}")
  set(${out} "${answer}" PARENT_SCOPE)
endfunction()

function(tuvik_pkg_config name)
  set(modules ${ARGN})
  execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --print-errors --short-errors --exists ${modules}
    RESULT_VARIABLE missing ERROR_VARIABLE why ERROR_STRIP_TRAILING_WHITESPACE)
  if(missing)
    list(JOIN modules " " named)
    message(FATAL_ERROR "pkg-config does not find ${named}: ${why}")
  endif()

  tuvik_pkg_config_query(cflags --cflags ${modules})
  set(include_dirs)
  set(compile_options)
  set(folder_follows FALSE)
  foreach(flag IN LISTS cflags)
    if(folder_follows)
      list(APPEND include_dirs "${flag}")
      set(folder_follows FALSE)
    elseif(flag MATCHES "^(-I|-isystem)$")
      set(folder_follows TRUE)
    elseif(flag MATCHES "^(-I|-isystem)(.+)$")
      list(APPEND include_dirs "${CMAKE_MATCH_2}")
    else()
      list(APPEND compile_options "${flag}")
    endif()
  endforeach()

  tuvik_pkg_config_query(libs --libs ${modules})
  set(library_dirs)
  set(library_names)
  set(link_options)
  foreach(flag IN LISTS libs)
    if(flag MATCHES "^-L(.+)$")
      list(APPEND library_dirs "${CMAKE_MATCH_1}")
    elseif(flag MATCHES "^-l(.+)$")
      list(APPEND library_names "${CMAKE_MATCH_1}")
    else()
      list(APPEND link_options "${flag}")
    endif()
  endforeach()
  # A library's full path, so a program links again when the library
  # changes; a name the search misses is left to the linker.
  set(libraries)
  foreach(library IN LISTS library_names)
    find_library(TUVIK_LIBRARY_${library} NAMES ${library} HINTS ${library_dirs})
    mark_as_advanced(TUVIK_LIBRARY_${library})
    if(TUVIK_LIBRARY_${library})
      list(APPEND libraries "${TUVIK_LIBRARY_${library}}")
    else()
      list(APPEND libraries "${library}")
    endif()
  endforeach()

  add_library(PkgConfig::${name} INTERFACE IMPORTED)
  set_target_properties(PkgConfig::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${include_dirs}"
    INTERFACE_COMPILE_OPTIONS "${compile_options}"
    INTERFACE_LINK_LIBRARIES "${libraries}"
    INTERFACE_LINK_OPTIONS "${link_options}")
endfunction()
