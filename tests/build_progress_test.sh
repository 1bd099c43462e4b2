#!/usr/bin/env bash
# The build's progress line: silent when there is nothing to build (the
# test's own tree, already built), one growing figure when there is.
#   build_progress_test.sh SOURCE_DIR BINARY_DIR
set -uo pipefail
source "$1/scripts/build-progress.sh"
failed=0

said=$(cmake --build "$2" --target programs 2>/dev/null | show_progress "Building" 2>&1 >/dev/null)
if [ -n "$said" ]; then
  echo "FAIL: a build with nothing to do said: $said"
  failed=1
fi

said=$(printf '%s\n' '[  1%] Built target a_autogen' '[  2%] Automatic MOC for target b' \
  '[ 40%] Building CXX object b.cpp.o' 'warning-free noise' '[ 30%] Built target c' \
  '[ 90%] Linking CXX executable b' '[100%] Built target b' | show_progress "Building" 2>&1 >/dev/null | tr '\r' '\n' | sed '/^$/d')
want=$(printf '%s\n' 'Building:  40%' 'Building:  90%' 'Building: 100%' 'Building: done.')
if [ "$(echo "$said" | sed 's/ *$//')" != "$want" ]; then
  echo "FAIL: a build with work said:"; echo "$said"
  failed=1
fi
[ "$failed" -eq 0 ] && echo "build progress: 2 passed"
exit "$failed"
