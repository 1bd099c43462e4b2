#!/usr/bin/env bash
# Every text of ours has a finished English translation. lupdate reads the
# sources into a copy of the .ts (texts no longer in the sources are
# dropped, new or changed ones come in unfinished); each text without a
# finished, non-empty translation is printed, and the test fails.
#   translations_complete.sh LUPDATE SOURCE_DIR TS_FILE DIR...
# DIRs (under SOURCE_DIR) hold the translated sources.
set -euo pipefail
lupdate=$1 source_dir=$2 ts=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/copy.ts"
dirs=()
for d in "$@"; do dirs+=("$source_dir/$d"); done
# The options of the project's own update (CMakeLists.txt), so the copy
# is what `update_translations` would make of the file.
"$lupdate" -silent -no-obsolete -locations none -source-language zh_CN -target-language en \
  -I "$source_dir" "${dirs[@]}" -ts "$work/copy.ts" 2>"$work/lupdate.err" || { cat "$work/lupdate.err" >&2; exit 1; }
# lupdate warns about calls it cannot read (a tr() outside a class): their
# texts would be missing from the list.
if [ -s "$work/lupdate.err" ]; then
  cat "$work/lupdate.err" >&2
  echo "FAIL: lupdate warned about the sources" >&2
  exit 1
fi
awk '
  function text(s) {
    gsub(/<[^>]*>/, "", s)
    gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\x27", s); gsub(/&amp;/, "\\&", s)
    return s
  }
  /<context>/ { context = "" }
  /<name>/ && context == "" { context = text($0); sub(/^ +/, "", context) }
  /<message/ { message = ""; inside = 1 }
  inside { message = message $0 "\n" }
  /<\/message>/ {
    inside = 0
    if (message ~ /type="unfinished"/ || message ~ /<translation><\/translation>/ || message ~ /<translation\/>/) {
      source = message
      sub(/.*<source>/, "", source); sub(/<\/source>.*/, "", source)
      printf "%s: %s\n", context, text(source)
      ++missing
    }
  }
  END { exit missing > 0 }
' "$work/copy.ts" >"$work/missing" || {
  echo "FAIL: texts without a finished English translation in ${ts#"$source_dir"/}:" >&2
  cat "$work/missing" >&2
  echo "Add them with: cmake --build BUILD --target update_translations, then translate them (linguist) and commit the .ts." >&2
  exit 1
}
echo "translations complete: $(grep -c '<message' "$work/copy.ts") texts"
