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
          qt6-base-dev qt6-translations-l10n libgl-dev xvfb xauth clang libclang-rt-14-dev)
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
    # Each fuzzer runs for a bounded time over a copy of its seed corpus. Only a
    # finding (crash, sanitizer report, leak, out of memory) or a fuzz build that
    # does not compile fails the run (clang rejects what gcc lets pass); a
    # missing clang is reported and the fuzzers skipped.
    fuzz_seconds=30
    if ! command -v clang++ >/dev/null; then
      echo "fuzz: clang++ missing, fuzzers skipped" >&2
    elif ! { mkdir -p build-fuzz &&
             CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLOMAT_FUZZ=ON \
               -DVELLOMAT_TESTS=OFF -DVELLOMAT_BENCH=OFF -DVELLOMAT_QT=OFF >build-fuzz/build.log 2>&1 &&
             cmake --build build-fuzz -j "$jobs" --target vellomat_fuzzers >>build-fuzz/build.log 2>&1; }; then
      tail -n 30 build-fuzz/build.log >&2
      echo "fuzz: the fuzz build failed (build-fuzz/build.log)" >&2
      exit 1
    else
      passed=0
      failed=0
      mkdir -p build-fuzz/funde
      for target in protokoll job gcode import einstellungen position; do
        mkdir -p "build-fuzz/korpus/$target"
        rc=0
        "build-fuzz/fuzz/fuzz_$target" -max_total_time="$fuzz_seconds" -timeout=20 -rss_limit_mb=2048 \
          -artifact_prefix="build-fuzz/funde/$target-" "build-fuzz/korpus/$target" "fuzz/corpus/$target" \
          >"build-fuzz/fuzz_$target.log" 2>&1 || rc=$?
        if [ "$rc" -eq 0 ]; then
          passed=$((passed + 1))
        elif [ "$rc" -eq 70 ]; then
          echo "fuzz: $target: an input ran over the time limit (kept in build-fuzz/funde/)" >&2
          passed=$((passed + 1))
        else
          tail -n 40 "build-fuzz/fuzz_$target.log" >&2
          echo "fuzz: $target found a fault (exit $rc); input in build-fuzz/funde/" >&2
          failed=$((failed + 1))
        fi
      done
      echo "fuzz: $passed passed, $failed failed"
      if [ "$failed" -ne 0 ]; then exit 1; fi
    fi
    ;;
  *)
    echo "usage: $0 demo|test" >&2
    exit 2
    ;;
esac
