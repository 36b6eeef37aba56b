#!/usr/bin/env bash
# Installs what is missing, builds the engine and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in an unattended build (message boxes never wait), and runs every test.
# GL tests need an X display: when none is set, a private Xvfb server is started for the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir=${BUILD_DIR:-build/tests}
# -O1 and line tables only: enough for the sanitizers' reports, and a fresh machine builds much
# faster than with full optimisation and debug information.
# The benchmarks are no tests: they are left out here (an optimised build makes them, see README).
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DBRV_SANITIZE=ON -DBRV_UNATTENDED=ON -DBRV_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" --parallel "$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run_tests=(ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 600)

# The server never resets (-noreset), so tests that come and go do not make it rebuild its screen.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24 -noreset" "${run_tests[@]}"
fi
exec "${run_tests[@]}"
