#!/usr/bin/env bash
# Builds the Debian package, checks it (lintian, the desktop entry, the AppStream
# metainfo, the man pages), installs it as a user would, runs the installed
# programs, and removes it again. Run as root (it installs the package).
# Uses the normal build folder of ./test.sh, so that after it little is rebuilt.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package

package=tarvenor-rules-editor
build=build

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/${package}_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/${package}_*.deb)
echo "== $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

echo "== lintian"
lintian --fail-on error --info "$deb"

work=$(mktemp -d)
editor_pid=""
installed=""
cleanup() {
  if [[ -n "$editor_pid" ]]; then kill "$editor_pid" 2>/dev/null || true; fi
  # A failed check leaves no package behind: the next run installs its own.
  if [[ -n "$installed" ]]; then DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq $package >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== install"
# --reinstall: a package of the same version left by an interrupted run is replaced too.
installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y --reinstall --no-install-recommends "$PWD/$deb"

fail() { echo "check-package: $*" >&2; exit 1; }
share=/usr/share/$package

echo "== desktop entry and metainfo"
desktop=$(ls /usr/share/applications/*.desktop | xargs grep -l '^Exec=tarvenor-rules-editor %F$')
desktop-file-validate "$desktop"
! grep -q '^MimeType=' "$desktop" || fail "the desktop entry claims file types"
appstreamcli validate --no-net /usr/share/metainfo/"$(basename "$desktop" .desktop)".metainfo.xml
for size in 48 64 128 256; do
  icon=/usr/share/icons/hicolor/${size}x${size}/apps/$package.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not a $size x $size PNG"
done

echo "== man pages"
man -l /usr/share/man/man1/$package.1.gz > /dev/null
tool_page=$(man -l /usr/share/man/man1/tarvenor-tool.1.gz 2>/dev/null | col -b | tr -s ' \n' ' ')
# Every command of the usage text is in the man page, and so are the exit statuses.
while read -r command; do
  [[ "$tool_page" == *"$command"* ]] || fail "the man page lacks '$command'"
done < <(tarvenor-tool --help | sed -n 's/^  \(tarvenor-tool [^ ]\+\( [a-z-]\+\)\?\).*/\1/p')
[[ "$tool_page" == *"EXIT STATUS"* ]] || fail "the man page lacks its exit statuses"

echo "== the installed tarvenor-tool"
tarvenor-tool --help
tarvenor-tool rules resave $share/samples/rules.txt "$work/rules.txt"
cmp $share/samples/rules.txt "$work/rules.txt"
tarvenor-tool gif resave $share/samples/units.gif "$work/units.gif"
tarvenor-tool gif info "$work/units.gif" > /dev/null
# Graphviz and lodepng are opened only by the commands that use them: these
# find them through the package's dependencies.
tarvenor-tool rules techtree $share/samples/rules.txt "$work/tree.svg"
grep -q '<svg' "$work/tree.svg" || fail "rules techtree wrote no SVG"
tarvenor-tool icons export $share/samples/units.gif "$work/icons"
[[ $(file -b "$work/icons/unit-01.png") == "PNG image data, 64 x 48"* ]] || fail "icons export wrote no PNG icons"

echo "== the installed editor, offscreen, until its main window shows"
# Qt reports each widget it draws; the main window is the one named FormMain.
home="$work/home"
mkdir -p "$home"
HOME="$home" XDG_CONFIG_HOME="" QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="qt.widgets.painting=true" \
  tarvenor-rules-editor > "$work/editor.log" 2>&1 &
editor_pid=$!
shown=""
for _ in $(seq 1 300); do
  if grep -q 'Drawing .* of [^ ]*(0x[0-9a-f]*, name="FormMain")' "$work/editor.log"; then shown=yes; break; fi
  kill -0 "$editor_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z "$shown" ]]; then
  tail -20 "$work/editor.log" >&2
  fail "the installed editor did not show its main window"
fi
kill "$editor_pid"
wait "$editor_pid" 2>/dev/null || true
editor_pid=""
echo "the main window showed"
# An installed copy keeps its settings with the user's, never beside itself.
[[ -d "$home/.config" ]] || fail "the editor did not prepare the user's configuration folder"
! ls /usr/bin/*.INI 2>/dev/null || fail "the installed editor keeps its settings in /usr/bin"

echo "== remove"
DEBIAN_FRONTEND=noninteractive apt-get purge -y $package
installed=""
[[ ! -e /usr/bin/tarvenor-tool ]] || fail "tarvenor-tool is still installed"
[[ ! -e $share ]] || fail "$share is still there"
echo "check-package: all good"
