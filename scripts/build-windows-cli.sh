#!/usr/bin/env bash
# Cross-builds the Qt-free core and tarvenor-tool for 64-bit Windows with
# Debian's MinGW-w64, runs the core and command-line tests under wine64, and
# makes build-windows/tarvenor-tool-VERSION-windows-x86_64.zip with the .exe,
# a short README, the licence and the samples.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --windows

build=build-windows
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTRE_GUI=OFF
cmake --build "$build" -j "$(nproc)"

# wine keeps its own Windows folder; one beside the build, made once.
export WINEPREFIX="$PWD/$build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64 # Debian's wine64 package has no wrapper in /usr/bin
if [[ ! -d "$WINEPREFIX" ]]; then "$wine" wineboot --init > /dev/null 2>&1 || true; fi
# Left out: what Windows does not have. A file's POSIX mode bits (the save
# keeps them on POSIX) and a file size limit (makes a write fail as a full disk would).
# /dev/null, /dev/full and a POSIX shell around git are not there under wine.
posix_only='^(GifFile\.SaveReplacesTheFileOnlyWhenComplete|WriterSave\.FailedWriteLeavesTheOldFileIntact|MergeTool\.DiffExitsZeroOneOrTwoAndTakesDevNullAsAnEmptyFile|MergeTool\.DumpLinesGivesOneLinePerFieldByName|GitRepository\..*)$'
# A test that fails runs once more: wine's own server connection now and then
# drops under parallel load ("wine client error: recvmsg"), which fails a test
# that has done nothing wrong; a real failure fails both times. Under wine a
# test waiting on another thread has been seen to hang now and then: the
# timeout ends it, and it runs once more.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -E "$posix_only" --repeat until-pass:2 --timeout 300

version=$(sed -n 's/^project(TarvenorRulesEditor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=tarvenor-tool-$version-windows-x86_64
stage="$build/$name"
rm -rf "$stage" "$build/$name.zip"
mkdir -p "$stage/samples"
cp "$build/bin/tarvenor-tool.exe" "$stage/"
x86_64-w64-mingw32-strip "$stage/tarvenor-tool.exe"
# Windows programs expect CR LF in text files.
sed 's/$/\r/' packaging/windows/README.txt > "$stage/README.txt"
sed 's/$/\r/' LICENSE > "$stage/LICENSE.txt"
cp samples/rules.txt samples/units.gif "$stage/samples/"
(cd "$build" && zip -qr -X "$name.zip" "$name")
echo "made $build/$name.zip"
unzip -l "$build/$name.zip"
