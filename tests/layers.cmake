# The layering, checked over the #include lines of the sources: a file
# includes only its own layer and the layers below it, and inside the
# editor only its own room and the rooms below. An include that points up
# is a failure, named with the file and the two places.
#
#   cmake -DSOURCE=<repository> -P layers.cmake
#
# An include is read as the compiler reads it: first beside the including
# file, then from the repository's root. A "./" or "../" in it is resolved
# and the file it reaches is checked; an include that reaches outside the
# repository, or no file at all, is a failure too.
#
# One upward include is meant: the modal commands hand a key they do not
# take back to the key dispatcher, which runs the command table again; the
# dispatcher in turn names every command. That is the one exception: the
# header editor/dispatch.h, included by a source file (.cpp, never a header,
# which would pass the include on) of the commands room.

set(layers platform foundation values core builtins ffi editor)
# The editor's rooms, lowest first; "." is the editor's own folder (the key
# table, the input pump and main).
set(rooms model screen journal files commands choosers .)
set(seamfrom "^editor/commands/[^/]*\\.cpp$")
set(seamto editor/dispatch.h)

if(NOT SOURCE)
  message(FATAL_ERROR "layers.cmake: SOURCE not given")
endif()

# The layer and room ranks of a path relative to the repository; -1 for a
# path outside the layers. A folder that is in neither order is a failure:
# a new room has to be given its place.
function(placeof path outlayer outroom)
  string(REPLACE "/" ";" parts "${path}")
  list(GET parts 0 top)
  list(FIND layers "${top}" layer)
  set(room -1)
  if(top STREQUAL "editor")
    list(LENGTH parts n)
    if(n GREATER 2)
      list(GET parts 1 name)
    else()
      set(name ".")
    endif()
    list(FIND rooms "${name}" room)
    if(room EQUAL -1)
      message(FATAL_ERROR "layers.cmake: ${path}: editor/${name} is not in the order of rooms")
    endif()
  endif()
  set(${outlayer} ${layer} PARENT_SCOPE)
  set(${outroom} ${room} PARENT_SCOPE)
endfunction()

# The file an include of the file names, as a path relative to the
# repository: beside the including file first, then from the root, each
# with "." and ".." resolved; empty when it reaches no file of the
# repository.
function(includeof file target out)
  get_filename_component(dir "${file}" DIRECTORY)
  set(found "")
  foreach(base "${SOURCE}/${dir}" "${SOURCE}")
    cmake_path(ABSOLUTE_PATH target BASE_DIRECTORY "${base}" NORMALIZE OUTPUT_VARIABLE full)
    if(EXISTS "${full}" AND NOT IS_DIRECTORY "${full}")
      cmake_path(IS_PREFIX root "${full}" NORMALIZE inside)
      if(inside)
        cmake_path(RELATIVE_PATH full BASE_DIRECTORY "${root}" OUTPUT_VARIABLE found)
      endif()
      break()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

cmake_path(SET root NORMALIZE "${SOURCE}/")
set(upward 0)
set(checked 0)
foreach(layer ${layers})
  file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/${layer}/*.h ${SOURCE}/${layer}/*.cpp)
  foreach(file ${files})
    placeof(${file} fromlayer fromroom)
    file(STRINGS ${SOURCE}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" written "${line}")
      includeof(${file} "${written}" target)
      if(target STREQUAL "")
        message(SEND_ERROR "${file} includes \"${written}\", which reaches no file of the repository")
        math(EXPR upward "${upward} + 1")
        continue()
      endif()
      placeof(${target} tolayer toroom)
      math(EXPR checked "${checked} + 1")
      if(tolayer EQUAL -1)
        # The tests and benchmarks stand above every layer.
        message(SEND_ERROR "${file} includes ${target}, which is outside the layers")
        math(EXPR upward "${upward} + 1")
        continue()
      endif()
      if(tolayer GREATER fromlayer)
        list(GET layers ${fromlayer} a)
        list(GET layers ${tolayer} b)
        message(SEND_ERROR "${file} includes ${target}: ${a} is below ${b}")
        math(EXPR upward "${upward} + 1")
      elseif(tolayer EQUAL fromlayer AND toroom GREATER fromroom)
        list(GET rooms ${fromroom} a)
        list(GET rooms ${toroom} b)
        if(file MATCHES "${seamfrom}" AND target STREQUAL seamto)
          continue()
        endif()
        string(REPLACE "." "" b "${b}")
        message(SEND_ERROR "${file} includes ${target}: editor/${a} is below editor/${b}")
        math(EXPR upward "${upward} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "layers.cmake: no #include line found under ${SOURCE}")
endif()
if(upward GREATER 0)
  message(FATAL_ERROR "${upward} include(s) point up or reach no file")
endif()
message(STATUS "${checked} includes, none pointing up")
