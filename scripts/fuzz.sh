#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, libFuzzer, ASan+UBSan)
# and runs each from its seed inputs for a while, as many at once as there
# are cores. Non-zero exit when any target crashed, hung or leaked; the
# input that did it is printed (base64) so it can be kept.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (default 20 s, every target)
set -euo pipefail

seconds="${1:-20}"
shift || true
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz: '$seconds' is not a number of seconds; expected a whole number above 0" >&2
  exit 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" fuzz

build="$root/build/fuzz/tests/fuzz"
targets=("$@")
if ((${#targets[@]} == 0)); then
  for program in "$build"/*_fuzz; do
    [ -x "$program" ] && targets+=("$(basename "$program")")
  done
fi
if ((${#targets[@]} == 0)); then
  echo "fuzz: no fuzz targets in $build; expected tests/fuzz/*_fuzz.cpp to have been built" >&2
  exit 1
fi

out="$(mktemp -d "${TMPDIR:-/tmp}/armory-fuzz.XXXXXX")"
trap 'rm -rf "$out"' EXIT

# One target: new inputs go to a scratch folder, so the seeds in the tree
# stay as they are; crashes go to the target's own folder.
fuzz_one() {
  local target="$1" name="${1%_fuzz}"
  local seeds="$root/tests/fuzz/corpus/$name"
  if [ ! -x "$build/$target" ] || [ ! -d "$seeds" ]; then
    echo "fuzz: unknown target '$target'; expected one of: $(cd "$build" && ls -- *_fuzz | tr '\n' ' ')" >&2
    return 1
  fi
  mkdir -p "$out/$target/new" "$out/$target/found"
  # tests/fuzz/NAME.dict, when there is one, lists tokens worth splicing in.
  local dict=()
  [ -f "$root/tests/fuzz/$name.dict" ] && dict=(-dict="$root/tests/fuzz/$name.dict")
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="$out/$target/found/" "$out/$target/new" "$seeds" >"$out/$target/log" 2>&1
}

declare -A pid_of
failed=()
jobs_max="$(nproc)"
for target in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs_max)); do wait -n || true; done
  fuzz_one "$target" &
  pid_of[$target]=$!
done

for target in "${targets[@]}"; do
  if wait "${pid_of[$target]}"; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$target/log" | grep -o '[0-9]*$' || true)"
    echo "fuzz: $target: ${runs:-?} inputs in ${seconds} s, no crash"
  else
    failed+=("$target")
    echo "fuzz: $target FAILED; the end of its log:"
    tail -n 60 "$out/$target/log" | sed 's/^/  /'
    for input in "$out/$target/found"/*; do
      [ -f "$input" ] || continue
      echo "fuzz: $target: the input ($(basename "$input"), $(stat -c %s "$input") bytes), base64; once mended, keep it in tests/fuzz/corpus/${target%_fuzz}/:"
      head -c 65536 "$input" | base64 | sed 's/^/  /'
    done
  fi
done

if ((${#failed[@]})); then
  echo "fuzz: ${#failed[@]} of ${#targets[@]} targets failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran ${seconds} s from their seeds with no crash"
