# Fails when a file of the program's logic includes a QtWidgets header. Logic lives directly in a
# subsystem folder (src/<subsystem>/); windows live in its ui/ folder. src/main.cpp is the
# application itself and starts the widgets.
#   cmake -DSOURCE_DIR=<src> -DQT_INCLUDE_DIR=<.../qt6> -P logic_without_widgets.cmake

# Header names of QtWidgets; the few forwarding headers QtGui also provides (qaction.h) are not
# widgets.
file(GLOB widget_headers RELATIVE "${QT_INCLUDE_DIR}/QtWidgets" "${QT_INCLUDE_DIR}/QtWidgets/*")
file(GLOB gui_headers RELATIVE "${QT_INCLUDE_DIR}/QtGui" "${QT_INCLUDE_DIR}/QtGui/*")
list(REMOVE_ITEM widget_headers ${gui_headers})
list(LENGTH widget_headers header_count)
if(header_count LESS 100)
  message(FATAL_ERROR "QtWidgets headers not found under ${QT_INCLUDE_DIR}/QtWidgets")
endif()

file(GLOB_RECURSE sources "${SOURCE_DIR}/*/*.h" "${SOURCE_DIR}/*/*.cpp")
set(checked 0)
set(offences "")
foreach(file ${sources})
  file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
  if(rel MATCHES "(^|/)ui/")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" header "${line}")
    get_filename_component(name "${header}" NAME)
    if(header MATCHES "^QtWidgets(/|$)")
      list(APPEND offences "${rel}: ${header}")
    else()
      list(FIND widget_headers "${name}" found)
      if(NOT found EQUAL -1 AND NOT header MATCHES "/")
        list(APPEND offences "${rel}: ${header}")
      endif()
    endif()
  endforeach()
endforeach()

if(checked LESS 20)
  message(FATAL_ERROR "only ${checked} logic files found under ${SOURCE_DIR}")
endif()
if(offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "Logic files include QtWidgets headers (move the code to a ui/ folder):\n  ${text}")
endif()
message(STATUS "${checked} logic files include no QtWidgets header")
