# The seam between the shell and its platforms, checked on the sources:
# nothing outside a platform folder (src/windowshell/linux, .../windows)
# includes a header of one, and what goes into the program outside them (the
# window shell's core, src/lib, src/config, main.cpp) includes no platform's
# own headers (GTK, GLib, WebKit, POSIX, Win32) either. Tests and benchmarks of
# a platform's parts may include them.
#   cmake -DSOURCE_DIR=<repository> -P check_platform_includes.cmake
set(platform_folders "^src/windowshell/(linux|windows)/")
set(platform_headers
    "^(gtk|gdk|gdk-pixbuf|glib|gio|gobject|webkit2|jsc|libsecret|libdbusmenu-glib|linux|sys|arpa|netinet)/"
    "^(glib|gio/gio|unistd|fcntl|poll|spawn|pthread|signal|pwd|grp|dlfcn|dirent|termios|windows|winsock2|ws2tcpip|shellapi|shlobj|wincred|winreg|mswsock)\\.h$")

file(GLOB_RECURSE checked RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp
     ${SOURCE_DIR}/fuzz/*.h ${SOURCE_DIR}/fuzz/*.cpp ${SOURCE_DIR}/icons/*.cpp)
set(found "")
foreach(file IN LISTS checked)
  if(file MATCHES "${platform_folders}")
    continue()
  endif()
  set(program_part FALSE)
  if(file MATCHES "^src/")
    set(program_part TRUE)
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" header "${line}")
    if(line MATCHES "\"" AND header MATCHES "(^|/)(linux|windows)/")
      list(APPEND found "${file}: ${header} (a platform folder's header)")
    elseif(program_part)
      foreach(pattern IN LISTS platform_headers)
        if(header MATCHES "${pattern}")
          list(APPEND found "${file}: ${header} (a platform's own header)")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()

list(LENGTH checked count)
if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "Outside the platform folders:\n  ${text}")
endif()
message(STATUS "${count} files keep to the platform seam")
