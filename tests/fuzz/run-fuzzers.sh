#!/usr/bin/env bash
# Runs every fuzz target of a CUISINOR_FUZZ build for a bounded time over a
# copy of its seed corpus.  Fails (status 1) when a target finds a crash, a
# leak, a timeout or a failed check; the inputs that did are kept in
# <build dir>/fuzz-artifacts.
#
#   tests/fuzz/run-fuzzers.sh <build dir> [seconds per target] [target ...]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: run-fuzzers.sh <build dir> [seconds] [target ...]}" && pwd)"
seconds="${2:-30}"
shift $(( $# >= 2 ? 2 : 1 ))
targets=("$@")
[ ${#targets[@]} -eq 0 ] &&
  targets=(scan layout mask printer session truncate input mealmaster cooklang
    jsonld convert)

work="$(mktemp -d "${TMPDIR:-/tmp}/cuisinor-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
failed=0
for target in "${targets[@]}"; do
  program="$build/tests/fuzz/fuzz_$target"
  if [ ! -x "$program" ]; then
    echo "fuzz_$target: not built in $build" >&2
    failed=1
    continue
  fi
  cp -r "$here/corpus/$target" "$work/$target"
  dict=()
  case "$target" in scan|layout|truncate) dict=(-dict="$here/recipe.dict") ;; esac
  # The whole-program target works on short sessions.
  max_len=65536
  [ "$target" = session ] && max_len=16384
  log="$work/$target.log"
  "$program" "${dict[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -max_len="$max_len" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target-" "$work/$target" >"$log" 2>&1
  status=$?
  runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  if [ $status -ne 0 ]; then
    echo "fuzz_$target: FAILED (status $status) after ${runs:-?} runs"
    grep -E -B2 -A12 'ERROR:|runtime error:|fuzz check failed' "$log" |
      head -n 60 || tail -n 30 "$log"
    failed=1
  else
    echo "fuzz_$target: ${runs:-?} runs in ${seconds}s, no failure"
  fi
done
exit $failed
