# The version note of a library or program: a generated source that puts the
# project's four-part version (and, for a server that registers itself, the
# self-register flag) into an ELF note of the file, where
# Platform/Version reads it without loading the file.
#
#   tuvik_version_note(<target> [SELF_REGISTER])
set(TUVIK_VERSION_NOTE_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/VersionNote.cpp.in)

function(tuvik_version_note target)
  cmake_parse_arguments(PARSE_ARGV 1 note "SELF_REGISTER" "" "")
  set(TUVIK_NOTE_MAJOR ${Tuvik_VERSION_MAJOR})
  set(TUVIK_NOTE_MINOR ${Tuvik_VERSION_MINOR})
  set(TUVIK_NOTE_RELEASE ${Tuvik_VERSION_PATCH})
  set(TUVIK_NOTE_BUILD ${Tuvik_VERSION_TWEAK})
  foreach(part MAJOR MINOR RELEASE BUILD)
    if(NOT TUVIK_NOTE_${part} MATCHES "^[0-9]+$")
      set(TUVIK_NOTE_${part} 0)
    endif()
  endforeach()
  if(note_SELF_REGISTER)
    set(TUVIK_NOTE_FLAGS kVersionNoteSelfRegister)
  else()
    set(TUVIK_NOTE_FLAGS 0)
  endif()
  set(TUVIK_NOTE_TARGET ${target})
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_note.cpp)
  configure_file(${TUVIK_VERSION_NOTE_TEMPLATE} ${generated} @ONLY)
  target_sources(${target} PRIVATE ${generated})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
