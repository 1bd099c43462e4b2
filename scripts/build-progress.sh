# Sourced by the scripts that build: shows how far a make build has come,
# on one line of stderr, as one figure that only grows. A build that finds
# nothing to do says nothing: make's "Built target" and the code generators
# that run every time are not work.
#   cmake --build DIR --target T | show_progress "Building kx51"

show_progress() {
  local what=$1 shown=-1 working=0 percent line
  while IFS= read -r line; do
    case "$line" in
      "["*"%] "*) ;;
      *) continue ;;
    esac
    percent=${line#[}
    percent=${percent%%%]*}
    percent=$((10#${percent// /}))
    case "$line" in
      *"] Building "* | *"] Linking "* | *"] Generating "*) working=1 ;;
    esac
    if [ "$working" -eq 1 ] && [ "$percent" -gt "$shown" ]; then
      shown=$percent
      printf '\r%s: %3d%%' "$what" "$shown" >&2
    fi
  done
  if [ "$working" -eq 1 ]; then printf '\r%s: done.          \n' "$what" >&2; fi
}
