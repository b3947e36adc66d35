#!/usr/bin/env bash
# One entry point for a fresh Debian machine:
#   ./build.sh play   install what is missing, build, generate the data, start the game
#   ./build.sh test   install what is missing, build, generate the data, run every test
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-play}

packages=(build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
          libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev)
# The tests also run the real game in a virtual X server and look at it.
[ "$mode" = test ] && packages+=(xvfb xdotool imagemagick)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"

# The runtime folder: settings and data generated from assets/ and the
# generator's drawing code. A map saved by the editor is kept.
mkdir -p build/runtime
if [ -x build/ru_datagen ]; then
  build/ru_datagen --out build/runtime
fi

case "$mode" in
  play)
    cd build/runtime
    exec ../ru_vezodo
    ;;
  test)
    ctest --test-dir build --output-on-failure -j "$jobs"
    ;;
  *)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac
