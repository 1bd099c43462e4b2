#!/usr/bin/env bash
# The Debian package, packed by cpack from the programs this build tree has
# already built (nothing is compiled), then opened and checked: its file list,
# its control fields, stripped programs, the desktop entry
# (desktop-file-validate), the AppStream metainfo (appstreamcli) and the
# programs' --version.
#   package_test.sh BUILD_DIR
# Exits 77 (skipped) when a tool it needs is not installed (./test.sh installs them).
set -euo pipefail
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# cpack runs the tree's install scripts (with strip and the /usr prefix). Under
# the Makefile generator it first makes the target "preinstall", which builds
# every target of the tree; naming a generator that has no such step (Ninja;
# it is not run) packs what is built as it is.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" -D CPACK_CMAKE_GENERATOR=Ninja \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$work"/out/kx51_*_"$(dpkg --print-architecture)".deb)
[ -f "${debs[0]}" ] || fail "no kx51_VERSION_ARCH.deb among: $(ls "$work/out")"
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }

# The programs, the desktop entry and its icon, the metainfo, the man pages
# (compressed, kx51ctl's too), kx51ctl's completion and the copyright, under /usr.
dpkg-deb -c "$deb" | awk '{ sub(/^\./, "", $6); print $6 }' >"$work/files"
for f in /usr/bin/kx51 /usr/bin/kx51-sim /usr/bin/kx51ctl \
         /usr/share/applications/kx51.desktop \
         /usr/share/icons/hicolor/scalable/apps/kx51.svg \
         /usr/share/metainfo/io.github.kx51.kx51.metainfo.xml \
         /usr/share/man/man1/kx51.1.gz /usr/share/man/man1/kx51-sim.1.gz /usr/share/man/man1/kx51ctl.1.gz \
         /usr/share/bash-completion/completions/kx51ctl \
         /usr/share/doc/kx51/copyright /usr/share/doc/kx51/changelog.gz; do
  grep -qxF "$f" "$work/files" || fail "the package lacks $f"
done
if grep -v '^/usr/' "$work/files" || grep '^/usr/local/' "$work/files"; then fail "files outside /usr or in /usr/local"; fi

# Control fields: dpkg-shlibdeps found the Qt libraries; the CJK font and Qt's
# own Chinese are recommended.
[ "$(field Package)" = kx51 ] || fail "Package: $(field Package)"
for lib in libqt6widgets6 libqt6serialport6 libstdc++6; do
  [[ ", $(field Depends)," == *", $lib "* ]] || fail "Depends lacks $lib: $(field Depends)"
done
for pkg in fonts-wqy-microhei qt6-translations-l10n; do
  [[ "$(field Recommends)" == *"$pkg"* ]] || fail "Recommends lacks $pkg: $(field Recommends)"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for program in kx51 kx51-sim kx51ctl; do
  file -b "$root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done

# The desktop entry is valid and starts a program of the package with its icon.
desktop=$root/usr/share/applications/kx51.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -x "$root/usr/bin/${exec_line%% *}" ] || fail "Exec=$exec_line is not a program of the package"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon is not in the package"

# The metainfo is valid, launches that entry, and its release and the
# changelog's last entry are the package's version.
metainfo=$root/usr/share/metainfo/io.github.kx51.kx51.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -qF '<launchable type="desktop-id">kx51.desktop</launchable>' "$metainfo" || fail "metainfo launchable"
version=$(field Version)
grep -qF "<release version=\"$version\"" "$metainfo" || fail "metainfo release is not $version"
zcat "$root/usr/share/doc/kx51/changelog.gz" | head -n 1 | grep -qF "kx51 ($version)" || fail "changelog is not at $version"
# The programs say the same version.
for program in kx51 kx51-sim kx51ctl; do
  said=$("$root/usr/bin/$program" --version 2>"$work/version.err") || true
  [ "$said" = "$program $version" ] ||
    fail "$program --version says \"$said\", not \"$program $version\": $(cat "$work/version.err")"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$root/usr/share/doc/kx51/copyright" || fail "copyright is not machine-readable"
echo "package ok: $(basename "$deb")"
