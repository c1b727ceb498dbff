# The layering, checked over the #include lines of the sources: a file
# includes only its own layer and the layers below it, and inside the
# editor only its own room and the rooms below. An include that points up
# is a failure, named with the file and the two places.
#
#   cmake -DSOURCE=<repository> -P layers.cmake
#
# One upward include is meant: the modal commands hand a key they do not
# take back to the key dispatcher (editor/dispatch.h), which runs the
# command table again; the dispatcher in turn names every command. That is
# the one exception.

set(layers platform foundation values core builtins ffi editor)
# The editor's rooms, lowest first; "." is the editor's own folder (the key
# table, the input pump and main).
set(rooms model screen journal files commands choosers .)
set(seamfrom commands)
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

set(upward 0)
set(checked 0)
foreach(layer ${layers})
  file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/${layer}/*.h ${SOURCE}/${layer}/*.cpp)
  foreach(file ${files})
    placeof(${file} fromlayer fromroom)
    file(STRINGS ${SOURCE}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" target "${line}")
      placeof(${target} tolayer toroom)
      math(EXPR checked "${checked} + 1")
      if(tolayer EQUAL -1)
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
        if(a STREQUAL seamfrom AND target STREQUAL seamto)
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
  message(FATAL_ERROR "${upward} include(s) point up")
endif()
message(STATUS "${checked} includes, none pointing up")
