#!/usr/bin/env bash
# Builds every libFuzzer target of fuzz/ with clang (in build/fuzz, or $BUILD_FUZZ) and runs each
# for SECONDS seconds (default 60), starting from its seed corpus fuzz/corpus/<name>/ when there
# is one. A crash, a sanitizer report, a leak or a slow input fails the script; the input that
# caused it is kept as <build>/artifacts/<name>-*, and the run's output in <build>/artifacts/.
# Inputs found along the way go to <build>/corpus/<name>/, never into the repository.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_FUZZ:-$root/build/fuzz}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
jobs="${JOBS:-$(nproc)}"

targets=()
for src in "$root"/fuzz/*.cpp; do
  [ -e "$src" ] && targets+=("fuzz_$(basename "$src" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets"
  exit 0
fi

# FUZZ_PREBUILT=1: the targets were built already, in the test build that `make test` made.
if [ "${FUZZ_PREBUILT:-0}" != 1 ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DZK_BUILD_TESTS=OFF -DZK_BUILD_FUZZ=ON >/dev/null
  cmake --build "$build" -j "$jobs" --target "${targets[@]}"
fi

mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  work="$build/corpus/$name"
  log="$build/artifacts/$name.log"
  mkdir -p "$work"
  seeds=()
  [ -d "$root/fuzz/corpus/$name" ] && seeds+=("$root/fuzz/corpus/$name")
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
      -artifact_prefix="$build/artifacts/$name-" "$work" "${seeds[@]}" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "$target failed; the input is in $build/artifacts/" >&2
    exit 1
  fi
  echo "$target: $(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1)"
done
