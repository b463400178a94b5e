#!/usr/bin/env bash
# Installs what is missing (Debian packages), builds, and then either starts the
# demo program or runs every test.
#   scripts/vellomat.sh demo   build and start the demo with the simulated box
#   scripts/vellomat.sh test   build (with sanitizers) and run all tests
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-demo}"

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev libgl-dev xvfb xauth)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo_if_needed apt-get update
  sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
case "$mode" in
  demo)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLOMAT_TESTS=OFF -DVELLOMAT_BENCH=OFF
    cmake --build build -j "$jobs"
    if [ -x build/apps/vellomat-demo ]; then
      mkdir -p "${HOME}/vellomat-demo"
      cd "${HOME}/vellomat-demo"
      exec "$OLDPWD/build/apps/vellomat-demo"
    fi
    exec build/apps/vellomat-boxsim --log
    ;;
  test)
    cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DVELLOMAT_SANITIZE=ON -DVELLOMAT_BENCH=ON
    cmake --build build-test -j "$jobs"
    export QT_QPA_PLATFORM=offscreen
    export ASAN_OPTIONS=detect_leaks=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ctest --test-dir build-test --output-on-failure -j "$jobs"
    ;;
  *)
    echo "usage: $0 demo|test" >&2
    exit 2
    ;;
esac
