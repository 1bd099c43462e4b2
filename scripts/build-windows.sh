#!/usr/bin/env bash
# Cross-builds kx51 for 64-bit Windows on Debian and packs it:
#   dist/kx51-VERSION-windows-x64.zip         the programs, Qt and the MinGW
#                                              runtime, run from any folder
#   dist/kx51-VERSION-windows-x64-setup.exe   an installer (no administrator
#                                              rights needed)
# Qt for Windows is built once from Debian's own qt6-base source (the same
# version as the Linux Qt, whose tools it uses) into a cache folder, kept
# while the version and the options below stay the same:
#   ${XDG_CACHE_HOME:-~/.cache}/kx51/qt-VERSION-mingw-HASH
# Installs missing Debian packages first. JOBS=N limits the builds to N jobs;
# on a machine others use, run it as `nice -n 10 scripts/build-windows.sh`.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

scripts/ensure-packages.sh cmake ninja-build g++-mingw-w64-x86-64-posix \
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools qt6-translations-l10n \
  dpkg-dev perl xz-utils nsis zip librsvg2-bin icoutils

jobs=${JOBS:-$(nproc)}
build=build-windows
mkdir -p "$build" dist
log="$repo/$build/build.log"
: >"$log"

# Says how far a ninja build has come, on one line of stderr: one figure
# that only grows. Everything the build printed is in $log.
show_progress() {
  local what=$1 shown=-1 line done total percent
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    case "$line" in
      "["[0-9]*"/"[0-9]*"] "*)
        done=${line#[}
        done=${done%%/*}
        total=${line#*/}
        total=${total%%]*}
        [ "$total" -gt 0 ] || continue
        percent=$((done * 100 / total))
        if [ "$percent" -gt "$shown" ]; then
          shown=$percent
          printf '\rBuilding %s: %3d%%' "$what" "$shown" >&2
        fi
        ;;
    esac
  done
  if [ "$shown" -eq 100 ]; then
    printf '\rBuilt %s.          \n' "$what" >&2
  elif [ "$shown" -ge 0 ]; then
    printf '\n' >&2
  fi
}

# ---------------------------------------------------------------- Qt ----

# The Linux Qt's exact Debian version: the Windows Qt is built from the
# same source, since a cross-built Qt runs the host's moc, rcc and uic.
qt_debian_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_version=${qt_debian_version%%+*}
qt_version=${qt_version%%-*}

# Shared libraries; only the modules and features the tool uses. OpenGL off
# as configure's -no-opengl has it: FEATURE_opengl=OFF alone leaves dynamic
# OpenGL (QT_OPENGL_DYNAMIC) on. Direct2D off: then the DirectWrite 3 font
# database (built into Qt Gui only with Direct2D) must be off as well, or
# the Windows platform plugin fails to link; the GDI font database it falls
# back to is Qt's default on Windows anyway. Debian's source has no wintab,
# which tablet events need. zstd and pkg-config would find the build
# machine's own, not Windows libraries.
qt_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DFEATURE_pkg_config=OFF
  -DFEATURE_widgets=ON
  -DFEATURE_network=ON
  -DFEATURE_testlib=ON
  -DINPUT_opengl=no
  -DFEATURE_opengl=OFF
  -DFEATURE_dynamicgl=OFF
  -DFEATURE_vulkan=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_openssl=OFF
  -DFEATURE_jpeg=OFF
  -DFEATURE_direct2d=OFF
  -DFEATURE_directwrite3=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_zstd=OFF
  -DFEATURE_androiddeployqt=OFF
)
qt_hash=$({
  echo "$qt_debian_version"
  printf '%s\n' "${qt_options[@]}"
  cat cmake/mingw-w64.cmake
  x86_64-w64-mingw32-g++-posix --version | head -n 1
} | sha256sum | cut -c1-12)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/kx51"
qt="$cache/qt-$qt_version-mingw-$qt_hash"
qt_done="$qt/kx51-qt-complete"

build_qt() {
  local started src_parent src qt_build apt
  started=$(date +%s)
  mkdir -p "$cache"
  # A folder without the completion mark is what an interrupted install left.
  rm -rf "$qt"
  echo "Building Qt $qt_version for Windows into $qt: once only, about 15 minutes on two free cores, about an hour when other builds share them..." >&2

  # Qt's source through apt: a private configuration that adds source
  # entries to this machine's own package sources, so no mirror is named here.
  src_parent="$cache/qt6-base-$qt_debian_version"
  src="$src_parent/qtbase"
  if [ ! -f "$src/kx51-unpacked" ]; then
    rm -rf "$src_parent"
    mkdir -p "$src_parent"
    apt=$(mktemp -d)
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      sed -E 's/^[[:space:]]*deb[[:space:]](.*)$/deb \1\ndeb-src \1/' "$f" >"$apt/sources.list.d/$(basename "$f" | tr / _)"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      sed -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
    done
    local apt_options=(-o "Dir::Etc::SourceList=$apt/none.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
      -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
    echo "Fetching Qt's source (qt6-base $qt_debian_version, about 46 MB)..." >&2
    # A source that cannot be reached is reported by the fetch below.
    apt-get "${apt_options[@]}" -qq update >>"$log" 2>&1 || true
    if ! (cd "$src_parent" && apt-get "${apt_options[@]}" -qq --download-only source "qt6-base=$qt_debian_version") >>"$log" 2>&1; then
      rm -rf "$apt"
      echo "Could not fetch the source of qt6-base $qt_debian_version through apt; see $log." >&2
      exit 1
    fi
    rm -rf "$apt"
    if ! (cd "$src_parent" && dpkg-source -x "qt6-base_$qt_debian_version.dsc" qtbase) >>"$log" 2>&1; then
      echo "Could not unpack Qt's source; see $log." >&2
      exit 1
    fi
    touch "$src/kx51-unpacked"
  fi

  # The toolchain file goes with the cache, so this Qt does not depend on
  # the checkout that built it.
  mkdir -p "$qt"
  cp cmake/mingw-w64.cmake "$qt/mingw-w64.cmake"
  qt_build="$qt.build"
  # A build folder kept from a failed run is continued, not started again.
  local configure_started
  configure_started=$(date +%s)
  if ! cmake -G Ninja -S "$src" -B "$qt_build" -DCMAKE_TOOLCHAIN_FILE="$qt/mingw-w64.cmake" \
      -DCMAKE_INSTALL_PREFIX="$qt" "${qt_options[@]}" >>"$log" 2>&1; then
    echo "Configuring Qt for Windows failed; see $log." >&2
    exit 1
  fi
  local configured
  configured=$(date +%s)
  if ! cmake --build "$qt_build" -j"$jobs" 2>&1 | show_progress "Qt $qt_version for Windows"; then
    grep -E 'error|FAILED' "$log" | tail -n 20 >&2
    echo "Building Qt for Windows failed; see $log. Running the script again continues the build." >&2
    exit 1
  fi
  if ! cmake --install "$qt_build" >>"$log" 2>&1; then
    echo "Installing Qt for Windows into $qt failed; see $log." >&2
    exit 1
  fi
  {
    echo "qt6-base $qt_debian_version"
    printf '%s\n' "${qt_options[@]}"
  } >"$qt_done.new"
  mv "$qt_done.new" "$qt_done"
  rm -rf "$qt_build" "$src_parent"
  local finished cpu
  finished=$(date +%s)
  # The compilers' processor time (user and system), which does not depend
  # on what else the machine was doing.
  cpu=$(times | tail -n 1 | awk '{ split($1, u, "m"); split($2, s, "m"); printf "%d", (u[1] * 60 + u[2] + s[1] * 60 + s[2]) / 60 }')
  echo "Qt for Windows built in $(((finished - started) / 60)) min $(((finished - started) % 60)) s (configure $((configured - configure_started)) s, $cpu min of processor time); $(du -sh "$qt" | cut -f1) installed." >&2
}

if [ ! -f "$qt_done" ]; then
  build_qt
fi

# -------------------------------------------------------------- kx51 ----

version=$(sed -n 's/^project(kx51 VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
# Qt's toolchain file finds the Windows Qt and the host's Qt tools; it
# chains to ours for the compilers.
if ! cmake -G Ninja -S . -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$repo/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >>"$log" 2>&1; then
  echo "Configuring kx51 for Windows failed; see $log." >&2
  exit 1
fi

# Compiles one object's source with the compiler alone (no object written)
# and keeps what it says in FILE.log beside the object's place.
syntax_check() {
  local object=$1 command
  command=$(ninja -C "$build" -t commands -s "$object")
  command=${command/ -o $object -c / -fsyntax-only }
  (cd "$build" && sh -c "$command") >"$build/$object.log" 2>&1 || true
}

if ! cmake --build "$build" -j"$jobs" --target programs -- -k 0 2>&1 | show_progress "kx51, kx51ctl and kx51-sim for Windows"; then
  # A library's moc waits for the libraries below it, so a file that does
  # not compile keeps every library above from compiling at all. Each file
  # the build left is compiled alone, so that all that fail are named.
  echo "Checking every file the build left..." >&2
  find "$build" -name '*.obj.log' -delete
  export -f syntax_check
  export build
  objects=$(ninja -C "$build" -t targets all | sed -n 's/^\(.*\.obj\): CXX_COMPILER_.*/\1/p' | grep -v '_autogen/')
  for object in $objects; do [ -f "$build/$object" ] || echo "$object"; done |
    xargs -r -P "$jobs" -I{} bash -c 'syntax_check "$1"' _ {}
  failures=()
  for object in $objects; do
    [ -s "$build/$object.log" ] || continue
    first=$(grep -m 1 -E ': (fatal )?error: ' "$build/$object.log" | sed -e "s#^$repo/##" -e 's#^\(\.\./\)*##') || continue
    file=${object%.obj}
    file=${file/CMakeFiles\/*.dir\//}
    failures+=("$file: $first")
  done
  echo "kx51 does not build for Windows yet: ${#failures[@]} files fail to compile. Each with its first error (all of them in $build/**/*.obj.log, the build's own output in $log):" >&2
  printf '%s\n' "${failures[@]}" >&2
  exit 1
fi

# ---------------------------------------------------------- packing ----

stage_name="kx51-$version-windows-x64"
stage="$build/$stage_name"
rm -rf "$stage"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations" "$stage/licenses"
cp "$build/kx51.exe" "$build/cli/kx51ctl.exe" "$build/sim/kx51-sim.exe" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
# Qt's own Chinese (standard buttons, context menus, file dialogs); the
# .qm files are the same on every platform.
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$stage/translations/"
# Qt finds its plugins beside the programs and its translations below them.
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' >"$stage/qt.conf"

# The DLLs the programs and plugins load, found from their imports: Qt's
# and the MinGW runtime's are copied, Windows' own are left.
mingw_runtime_dir() { dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name="$1")"; }
dll_dirs=("$qt/bin" "$(mingw_runtime_dir libstdc++-6.dll)" "$(mingw_runtime_dir libwinpthread-1.dll)")
pending=("$stage"/*.exe "$stage"/platforms/*.dll "$stage"/styles/*.dll)
while [ ${#pending[@]} -gt 0 ]; do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  while read -r dll; do
    [ -e "$stage/$dll" ] && continue
    for dir in "${dll_dirs[@]}"; do
      if [ -f "$dir/$dll" ]; then
        cp "$dir/$dll" "$stage/$dll"
        pending+=("$stage/$dll")
        break
      fi
    done
  done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
done
find "$stage" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded

cp LICENSE "$stage/licenses/kx51.txt"
cp /usr/share/doc/libqt6core6/copyright "$stage/licenses/qt6-base.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/gcc-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64.txt"
cp /usr/share/common-licenses/LGPL-3 "$stage/licenses/LGPL-3.txt"
cp /usr/share/common-licenses/GPL-3 "$stage/licenses/GPL-3.txt"

zip_file="dist/$stage_name.zip"
rm -f "$zip_file"
(cd "$build" && zip -qr9 "$repo/$zip_file" "$stage_name")

# The installer: the same files, with an uninstaller that removes exactly
# them (never a whole folder the user may have chosen).
uninstall_list="$build/uninstall-files.nsh"
{
  (cd "$stage" && find . -type f | sort) | sed -e 's#^\./##' -e 's#/#\\#g' -e 's#.*#  Delete "$INSTDIR\\&"#'
  (cd "$stage" && find . -mindepth 1 -type d | sort -r) | sed -e 's#^\./##' -e 's#/#\\#g' -e 's#.*#  RMDir "$INSTDIR\\&"#'
} >"$uninstall_list"
setup="dist/$stage_name-setup.exe"
rm -f "$setup"
if ! makensis -V2 -INPUTCHARSET UTF8 \
    -DVERSION="$version" -DSTAGE="$repo/$stage" -DICON="$repo/$build/packaging/kx51.ico" \
    -DUNINSTALL_LIST="$repo/$uninstall_list" -DSIZE_KB="$(du -sk "$stage" | cut -f1)" \
    -DOUTFILE="$repo/$setup" packaging/kx51.nsi >>"$log" 2>&1; then
  echo "Making the installer failed; see $log." >&2
  exit 1
fi

echo "$(du -h "$zip_file" | cut -f1)	$repo/$zip_file"
echo "$(du -h "$setup" | cut -f1)	$repo/$setup"
