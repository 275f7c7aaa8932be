#!/usr/bin/env bash
# Configures and builds one variant: scripts/build.sh BUILD_DIR [cmake options...]
# BUILD_TARGET=name builds only that target (and what it needs).
# With ccache installed, every compile goes through it (cmake/FastBuild.cmake says how) and the
# build ends with one line of what the cache did for it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift

# The four variants' objects take about 0.35 GB in the cache (compressed); at least this much
# keeps those of several commits (ccache's own default, 5 GB, is more).
cache_need=2G

have_ccache() { command -v ccache >/dev/null; }
# ccache's counters, one "name value" line each.
ccache_counters() { if have_ccache; then ccache --print-stats; fi; }

if have_ccache; then
  limit=$(numfmt --from=si "$(ccache --get-config max_size)" 2>/dev/null || echo 0)
  if [ "$limit" -ne 0 ] && [ "$limit" -lt "$(numfmt --from=si "$cache_need")" ]; then
    ccache --max-size "$cache_need" >/dev/null
  fi
fi
counters_before=$(mktemp)
counters_after=$(mktemp)
trap 'rm -f "$counters_before" "$counters_after"' EXIT
ccache_counters >"$counters_before"

cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}

if have_ccache && grep -q '^VELNOR7_CCACHE:BOOL=ON' "$dir/CMakeCache.txt"; then
  ccache_counters >"$counters_after"
  awk -v dir="$dir" '
    FNR == NR { before[$1] = $2; next }
    { change[$1] = $2 - before[$1]; size = $1 == "cache_size_kibibyte" ? $2 : size }
    END {
      hits = change["direct_cache_hit"] + change["preprocessed_cache_hit"]
      misses = change["cache_miss"]
      printf "ccache (%s): %d hits, %d misses", dir, hits, misses
      if (hits + misses > 0) printf " (%.0f%% hits)", 100 * hits / (hits + misses)
      if (change["could_not_use_precompiled_header"] > 0)
        printf ", %d could not use the precompiled header", change["could_not_use_precompiled_header"]
      printf "; cache %.1f GB\n", size / 1024 / 1024
    }' "$counters_before" "$counters_after"
fi
