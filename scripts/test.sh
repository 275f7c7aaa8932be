#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test: a normal build, an
# AddressSanitizer + UndefinedBehaviorSanitizer build, a ThreadSanitizer build
# of the threaded parts, and the fuzz targets over their corpora.
#   scripts/test.sh --quick   the normal build and its tests only, for use while working
# It ends with a table of the seconds each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
case "${1:-}" in
  "") ;;
  --quick) quick=true ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

# The tests mostly wait (on emulated devices, event loops, servers and each other's processes)
# rather than compute, so twice as many run at once as there are cores; they must hold on a
# loaded machine anyway.
jobs=$(( $(nproc) * 2 ))

stage_times=()
current_stage=""
stage_started=0
# stage NAME COMMAND...: runs the command as one line of the closing table.
stage() {
  current_stage=$1
  stage_started=$SECONDS
  shift
  "$@"
  stage_times+=("$(printf '%-28s %6d s' "$current_stage" $((SECONDS - stage_started)))")
  current_stage=""
}
print_stage_times() {
  local status=$?
  echo "== seconds per stage"
  printf '%s\n' "${stage_times[@]}"
  if [ -n "$current_stage" ]; then
    printf '%-28s %6d s  FAILED\n' "$current_stage" $((SECONDS - stage_started))
  fi
  printf '%-28s %6d s\n' "total" "$SECONDS"
  exit "$status"
}
trap print_stage_times EXIT

stage "install" scripts/install-deps.sh

echo "== normal build"
stage "normal build" scripts/build.sh build
stage "normal tests" ctest --test-dir build --output-on-failure -j "$jobs"

if $quick; then
  echo "quick run passed (scripts/test.sh without --quick runs the sanitizer builds and the fuzz targets too)"
  exit 0
fi

# The sanitizer builds leave out the benchmarks and the programs run by hand.
echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
stage "asan+ubsan build" scripts/build.sh build-asan -DVELNOR7_SANITIZE="address;undefined" \
  -DVELNOR7_BENCH=OFF -DVELNOR7_TOOLS=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  stage "asan+ubsan tests" ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== ThreadSanitizer (threaded parts)"
BUILD_TARGET=threaded_tests stage "tsan build" scripts/build.sh build-tsan -DVELNOR7_SANITIZE=thread \
  -DVELNOR7_BENCH=OFF -DVELNOR7_TOOLS=OFF
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" \
  stage "tsan tests" ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L '^threaded$'

echo "== fuzz targets over their corpora"
CXX=clang++ BUILD_TARGET=fuzz_targets stage "fuzz build" scripts/build.sh build-fuzz -DVELNOR7_FUZZ=ON \
  -DVELNOR7_TESTS=OFF -DVELNOR7_BENCH=OFF -DVELNOR7_TOOLS=OFF
run_fuzz_targets() {
  local scratch
  scratch=$(mktemp -d)
  for target in build-fuzz/fuzz/fuzz_*; do
    name=$(basename "$target")
    mkdir -p "$scratch/$name"
    # New inputs go to the scratch folder; the corpus in the repository stays small.
    "$target" -max_total_time=20 "$scratch/$name" "fuzz/corpus/${name#fuzz_}" 2>&1 | tail -1
  done
  rm -rf "$scratch"
}
stage "fuzz runs" run_fuzz_targets
echo "all test runs passed"
