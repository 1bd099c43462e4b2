# The Windows programs (scripts/build-windows.sh): kx51 a windowed program,
# kx51ctl and kx51-sim console programs, each with the icon and its version
# information (Explorer: Properties, Details). The icon is drawn from
# kx51.svg at build time; the installer uses the same file.
enable_language(RC)

find_program(KX51_RSVG_CONVERT rsvg-convert REQUIRED)   # librsvg2-bin
find_program(KX51_ICOTOOL icotool REQUIRED)             # icoutils

# The sizes Windows asks for in lists, the taskbar, the Start menu and on
# high-density screens; the largest is kept as PNG, as Windows expects.
set(kx51_icon_dir ${CMAKE_BINARY_DIR}/packaging/icon)
set(KX51_ICO ${CMAKE_BINARY_DIR}/packaging/kx51.ico)
set(kx51_icon_commands)
set(kx51_icon_pngs)
foreach(size 16 20 24 32 40 48 64 256)
  list(APPEND kx51_icon_commands
    COMMAND ${KX51_RSVG_CONVERT} -w ${size} -h ${size} -o ${kx51_icon_dir}/${size}.png ${kx51_packaging}/kx51.svg)
  if(size EQUAL 256)
    list(APPEND kx51_icon_pngs -r ${kx51_icon_dir}/${size}.png)
  else()
    list(APPEND kx51_icon_pngs ${kx51_icon_dir}/${size}.png)
  endif()
endforeach()
add_custom_command(OUTPUT ${KX51_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kx51_icon_dir}
  ${kx51_icon_commands}
  COMMAND ${KX51_ICOTOOL} -c -o ${KX51_ICO} ${kx51_icon_pngs}
  DEPENDS ${kx51_packaging}/kx51.svg
  COMMENT "Drawing kx51.ico"
  VERBATIM)
add_custom_target(kx51_icon DEPENDS ${KX51_ICO})

string(REPLACE "." ";" kx51_version_parts ${KX51_VERSION})
list(GET kx51_version_parts 0 KX51_VERSION_MAJOR)
list(GET kx51_version_parts 1 KX51_VERSION_MINOR)
list(GET kx51_version_parts 2 KX51_VERSION_PATCH)

# kx51_windows_resources(target description): the icon and the version
# information compiled into the program.
function(kx51_windows_resources target description)
  set(KX51_RC_NAME ${target})
  set(KX51_RC_DESCRIPTION ${description})
  set(rc ${CMAKE_BINARY_DIR}/packaging/${target}.rc)
  configure_file(${kx51_packaging}/kx51.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${KX51_ICO})
  add_dependencies(${target} kx51_icon)
endfunction()

# The windows start without a console; kx51ctl and the simulator are console
# programs (MinGW's default).
set_target_properties(kx51 PROPERTIES WIN32_EXECUTABLE ON)
kx51_windows_resources(kx51 "kx51 - settings tool for the KX51M0203 GSM SMS alarm module")
kx51_windows_resources(kx51ctl "kx51ctl - the kx51 settings tool on the command line")
kx51_windows_resources(kx51-sim "kx51-sim - KX51M0203 module simulator")
