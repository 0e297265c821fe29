#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need,
# asking apt only when something is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libsimpleini-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev
  libgif-dev giflib-tools gifsicle imagemagick
  liblodepng-dev libgraphviz-dev libexpat1-dev
  xvfb xauth openbox xclip
  bash-completion
  fonts-dejavu-core
)
for flag in "$@"; do
  case "$flag" in
    --extra)   # fuzzing and benchmarks
      packages+=(clang libclang-rt-14-dev libxcb1-dev valgrind time) ;;
    --package) # the .deb, its checks and the man pages
      packages+=(dpkg-dev file fakeroot help2man desktop-file-utils appstream lintian) ;;
    --windows) # tarvenor-tool for Windows, its zip and its tests under wine
      packages+=(g++-mingw-w64-x86-64-posix wine64 zip) ;;
    *) echo "install-deps.sh: unknown option $flag (--extra, --package, --windows)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
