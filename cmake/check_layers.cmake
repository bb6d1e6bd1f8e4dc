# Fails the build when a file includes a header that its layer must not see:
#   cmake -DSOURCE_DIR=dir -DSTAMP=file -P check_layers.cmake
# The application sees the display layer only through its public headers; the portable display
# code sees no application and no platform; each platform sees neither the application nor the
# other platform, and the window takes its icon from the program rather than its resources.
# The note file's records, shared by the note and vintu-notes, see nothing of either; vintu-notes
# sees the records, code page 437, the window's rules and the system seam, but no window. The
# system seam for files and the environment (os/os.h) sees nothing of the program; each of its
# two implementations sees the seam and not the other. Only the window's platform and the records
# reach the seam from the note's side: the application goes through them.
# The shared headers (the one UTF-8 and UTF-16 conversion, the note's facts) hold no state and may
# be seen from every layer.

cmake_minimum_required(VERSION 3.20)

# The display layer's headers that the application includes.
set(public_display display/cell_screen.h display/input.h display/window.h)
# The records' headers that every layer may include: they hold no record and see nothing.
set(shared_headers records/utf8.h records/note_facts.h)

# Checks every #include "..." of the files of the folder NAME against the regular expression
# FORBIDDEN; an include of display/ outside `public_display` is refused too with PUBLIC_ONLY.
function(check_layer name forbidden public_only)
  file(GLOB files ${SOURCE_DIR}/${name}/*.h ${SOURCE_DIR}/${name}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      set(refused FALSE)
      if(header IN_LIST shared_headers)
      elseif(header MATCHES "${forbidden}")
        set(refused TRUE)
      elseif(public_only AND header MATCHES "^display/" AND NOT header IN_LIST public_display)
        set(refused TRUE)
      endif()
      if(refused)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        message(SEND_ERROR "${shown} includes ${header}, which ${name}/ must not see")
        set(failed TRUE PARENT_SCOPE)
      endif()
    endforeach()
  endforeach()
endfunction()

set(failed FALSE)
check_layer(app "^(os|display/(win32|sim))/" TRUE)
check_layer(display "^(app|notes|records|resources|tests|os|display/win32|display/sim)/" FALSE)
check_layer(records "^(app|display|notes|resources|tests|os/win32|os/posix)/" FALSE)
check_layer(notes "^(app|resources|tests|display/(win32|sim)|os/(win32|posix))/" FALSE)
check_layer(display/win32 "^(app|resources|tests|display/sim|os/(win32|posix))/" FALSE)
check_layer(display/sim "^(app|resources|tests|os|display/win32)/" FALSE)
check_layer(os "^(app|display|notes|records|resources|tests|os/(win32|posix))/" FALSE)
check_layer(os/win32 "^(app|display|notes|records|resources|tests|os/posix)/" FALSE)
check_layer(os/posix "^(app|display|notes|records|resources|tests|os/win32)/" FALSE)
if(failed)
  message(FATAL_ERROR "The layers are crossed; see above.")
endif()
file(TOUCH ${STAMP})
