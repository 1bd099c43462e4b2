# Run by cpack on the staged tree before it is packed (CPACK_PRE_BUILD_SCRIPTS):
# Debian wants man pages and the changelog compressed with gzip -9n (no name,
# no time stamp, so the package repeats byte for byte). `cmake --install`
# alone leaves them as they are.
file(GLOB_RECURSE kx51_staged "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS kx51_staged)
  if(file MATCHES "/share/man/man[^/]+/[^/]+$|/share/doc/kx51/changelog$" AND NOT file MATCHES "\\.gz$")
    execute_process(COMMAND gzip -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
