# Fails the build when a file includes a header that its layer may not see:
#   cmake -DSOURCE_DIR=dir -DSTAMP=file -P check_layers.cmake
# Each layer below lists every header it may include ("..." includes; the system's <...> ones
# are not looked at); an include that no entry of its list matches is refused. In words:
# - app/ (the note) sees itself, the display layer's public headers (cell_screen.h, input.h,
#   window.h), the records' headers, the program's resource numbers, and of the system seam
#   only its file services (os/file_services.h): files, the disk, a folder watched, the clock.
# - display/ (the portable window and input) sees only its own top-level headers.
# - display/win32 (the real window) sees the portable display, itself, the records' headers,
#   the system seam (os/os.h), the one DPI helper it shares with vintu-notes
#   (os/win32/display_dpi.h) and the lookup of the system's own libraries
#   (os/win32/system_library.h); not the program's resources: the window takes its icon from the
#   program.
# - display/sim (the tests' stand-in window) sees the portable display, itself, and the seam's
#   stand-in clock (os/stand_in_clock.h) that it drives.
# - records/ (the note file's records, shared by the note and vintu-notes) sees itself; its
#   headers see of the seam only its file services, its sources the whole seam (os/os.h).
# - notes/ (vintu-notes) sees itself, the records' headers, code page 437, the window's rules
#   and the system seam; no window.
# - os/ (the system seam) sees its own headers; os/win32 and os/posix each see the seam and
#   their own files, never the other's, and only os/posix the stand-in clock.
# Every layer may also see the shared headers, which hold no state: records/utf8.h (the one
# UTF-8 and UTF-16 conversion) and records/note_facts.h (the note's facts).

cmake_minimum_required(VERSION 3.20)

set(shared "^records/(utf8|note_facts)\\.h$")
set(records_headers "^records/[^/]+\\.h$")
set(file_services "^os/file_services\\.h$")
set(seam "^os/(os|file_services)\\.h$")
set(portable_display "^display/[^/]+\\.h$")

# Checks every #include "..." of the files that match the GLOBS (under SOURCE_DIR) against the
# regular expressions of the list named by ALLOWED and the shared headers.
function(check_layer globs allowed)
  list(TRANSFORM globs PREPEND ${SOURCE_DIR}/)
  file(GLOB files ${globs})
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      set(seen FALSE)
      foreach(pattern ${shared} ${${allowed}})
        if(header MATCHES "${pattern}")
          set(seen TRUE)
        endif()
      endforeach()
      if(NOT seen)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        message(SEND_ERROR "${shown} includes ${header}, which its layer may not see")
        set(failed TRUE PARENT_SCOPE)
      endif()
    endforeach()
  endforeach()
endfunction()

set(app "^app/" "^display/(cell_screen|input|window)\\.h$" ${records_headers} ${file_services}
    "^resources/vintu_resources\\.h$")
set(display ${portable_display})
set(display_win32 ${portable_display} "^display/win32/" ${records_headers} "^os/os\\.h$"
    "^os/win32/(display_dpi|system_library)\\.h$")
set(display_sim ${portable_display} "^display/sim/" "^os/stand_in_clock\\.h$")
set(records_own_headers "^records/" ${file_services})
set(records_sources "^records/" ${seam})
set(notes "^notes/" ${records_headers} "^display/(cp437|window_rules)\\.h$" ${seam})
set(os "^os/[^/]+\\.h$")
set(os_win32 ${seam} "^os/win32/")
set(os_posix ${seam} "^os/posix/" "^os/stand_in_clock\\.h$")

set(failed FALSE)
check_layer("app/*.h;app/*.cpp" app)
check_layer("display/*.h;display/*.cpp" display)
check_layer("display/win32/*.h;display/win32/*.cpp" display_win32)
check_layer("display/sim/*.h;display/sim/*.cpp" display_sim)
check_layer("records/*.h" records_own_headers)
check_layer("records/*.cpp" records_sources)
check_layer("notes/*.h;notes/*.cpp" notes)
check_layer("os/*.h" os)
check_layer("os/win32/*.h;os/win32/*.cpp" os_win32)
check_layer("os/posix/*.h;os/posix/*.cpp" os_posix)
if(failed)
  message(FATAL_ERROR "The layers are crossed; see above.")
endif()
file(TOUCH ${STAMP})
