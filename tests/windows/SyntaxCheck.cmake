# cmake -DCOMPILER=<mingw g++> -DINCLUDES=<file, one folder a line>
#       -DSOURCES=<list of .cpp> -P SyntaxCheck.cmake
#
# Compiles each source for Windows with -fsyntax-only and fails on any error
# or warning, naming the sources that did not pass.
file(STRINGS "${INCLUDES}" folders)
set(flags -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror
    -DQT_STATIC -DUNICODE -D_UNICODE)
foreach(folder IN LISTS folders)
  # The system's own headers and Qt's Linux platform folder for qmake are Linux's; the cross
  # compiler has its own.
  if(NOT folder STREQUAL "" AND NOT folder STREQUAL "/usr/include" AND NOT folder MATCHES "/mkspecs/")
    list(APPEND flags "-I${folder}")
  endif()
endforeach()
# Qt's qwindowdefs.h includes QtGui/qwindowdefs_win.h on Windows, which a Qt
# for Linux need not ship (Debian 13's does not): where the Qt headers lack
# it, a stand-in of ours declares the handle types it would.
set(qt_has_windows_defs FALSE)
foreach(folder IN LISTS folders)
  if(EXISTS "${folder}/QtGui/qwindowdefs_win.h")
    set(qt_has_windows_defs TRUE)
  endif()
endforeach()
if(NOT qt_has_windows_defs)
  list(APPEND flags "-I${CMAKE_CURRENT_LIST_DIR}/qt-stand-in")
endif()
set(failed "")
foreach(source IN LISTS SOURCES)
  execute_process(COMMAND "${COMPILER}" ${flags} "${source}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message("${output}")
    list(APPEND failed "${source}")
  endif()
endforeach()
if(failed)
  list(JOIN failed "\n  " text)
  message(FATAL_ERROR "not valid for Windows:\n  ${text}")
endif()
list(LENGTH SOURCES count)
message("${count} sources valid for Windows")
