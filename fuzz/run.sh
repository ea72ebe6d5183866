#!/bin/sh
# Runs the decode fuzzer of the fuzz preset (build it first: `make fuzz-build`).
#
#   fuzz/run.sh campaign SECONDS JOBS   fuzz from build/fuzz/corpus (seeded once) with
#                                       JOBS processes; findings go to build/fuzz/artifacts
#   fuzz/run.sh test                    every regression input once, then a short run from
#                                       the seeds alone; fails on any finding
#   fuzz/run.sh triage [FILE...]        replays each finding (default: build/fuzz/artifacts/*)
#                                       and prints what broke, one line each
set -eu
cd "$(dirname "$0")/.."

build=build/fuzz
fuzzer=$build/fuzz/vanelle_fuzz_decode
seeds=$build/seeds
regressions=$build/regressions
test_seconds=30

# Inputs up to 64 KiB: enough for every small image layout, and small ones
# keep the executions fast. 10 s or 1.5 GB for one input is a finding (the
# pixel budget allows 160 MB of pixels, plus a copy while converting), and so
# is any single allocation over 1 GB. -close_fd_mask=2 keeps libpng's own
# messages on stderr out of the log; the fuzzer's and the sanitizers' reports
# still come through.
limits="-dict=fuzz/image.dict -max_len=65536 -timeout=10 -rss_limit_mb=1536 -malloc_limit_mb=1024"
quiet="-close_fd_mask=2"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_stack_use_after_return=1}"

if [ ! -x "$fuzzer" ]; then
  echo "fuzz/run.sh: $fuzzer is missing: run 'make fuzz-build' first" >&2
  exit 2
fi

generate() {
  rm -rf "$seeds" "$regressions"
  "$build/fuzz/vanelle_fuzz_seeds" "$seeds" "$regressions"
}

campaign() {
  seconds=$1
  jobs=$2
  generate
  if [ ! -d "$build/corpus" ]; then
    mkdir -p "$build/corpus"
    cp "$seeds"/* "$build/corpus/"
  fi
  mkdir -p "$build/artifacts"
  before=$(ls "$build/artifacts" | wc -l)
  log=$build/campaign.log
  echo "fuzz: $seconds s, $jobs jobs; corpus $build/corpus; log $log"
  # Fork mode keeps fuzzing after a finding, so that one campaign collects
  # every kind of finding rather than stopping at the first.
  status=0
  /usr/bin/time -f "fuzz: peak RSS of one process: %M KiB" -o "$build/campaign.rss" \
    "$fuzzer" $limits $quiet -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -artifact_prefix="$build/artifacts/" \
    "$build/corpus" "$regressions" >"$log" 2>&1 || status=$?
  last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1)
  executions=$(echo "$last" | sed -E 's/^#([0-9]+):.*/\1/')
  elapsed=$(echo "$last" | sed -E 's/.* time: ([0-9]+)s.*/\1/')
  echo "fuzz: last status: $last"
  # The status line's exec/s is the last job's; the campaign's rate is the total over the time.
  echo "fuzz: $executions executions in ${elapsed} s, $((executions / (elapsed > 0 ? elapsed : 1))) exec/s over $jobs processes (fuzzer exit $status)"
  cat "$build/campaign.rss"
  after=$(ls "$build/artifacts" | wc -l)
  if [ "$after" -gt "$before" ]; then
    echo "fuzz: $((after - before)) new findings in $build/artifacts (replay one: $fuzzer FILE):"
    ls -t "$build/artifacts" | head -n $((after - before))
    exit 1
  fi
  echo "fuzz: no finding"
}

test_run() {
  generate
  passed=0
  failed=0
  for input in "$regressions"/*; do
    [ -f "$input" ] || continue
    if "$fuzzer" $limits "$input" >"$build/regression.log" 2>&1; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      echo "fuzz regression FAILED: $input"
      grep -E 'contract broken|ERROR|SUMMARY|runtime error' "$build/regression.log" | head -n 5
    fi
  done
  echo "fuzz regressions: $passed passed, $failed failed"
  if [ "$passed" -eq 0 ] && [ "$failed" -eq 0 ]; then
    echo "fuzz/run.sh: no regression input was written" >&2
    exit 1
  fi
  [ "$failed" -eq 0 ] || exit 1

  rm -rf "$build/test-corpus" "$build/test-artifacts"
  mkdir -p "$build/test-corpus" "$build/test-artifacts"
  echo "fuzz: $test_seconds s from the seeds"
  if ! "$fuzzer" $limits $quiet -max_total_time=$test_seconds -print_final_stats=1 \
    -artifact_prefix="$build/test-artifacts/" "$build/test-corpus" "$seeds" \
    >"$build/test-run.log" 2>&1; then
    tail -n 40 "$build/test-run.log"
    echo "fuzz: the short run found something: $build/test-artifacts/"
    exit 1
  fi
  grep -E 'stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$build/test-run.log"
  echo "fuzz: no finding"
}

# One line per input: the contract message or the sanitizer's summary, the
# first frame in a system library (libpng, libjpeg, Qt) and the first of ours.
triage() {
  [ "$#" -gt 0 ] || set -- "$build/artifacts"/*
  for input in "$@"; do
    [ -f "$input" ] || continue
    out=$("$fuzzer" $limits "$input" 2>&1 || true)
    what=$(echo "$out" | grep -a -m 1 -E 'contract broken|runtime error|ERROR: (Address|libFuzzer|LeakSanitizer)' |
      sed -E 's/^.*(contract broken|runtime error|ERROR): ?//')
    ours=$(echo "$out" | grep -a -m 1 -E '^ +#[0-9]+ .*/(src/platform|fuzz)/[A-Za-z]+\.cpp:' |
      sed -E 's/^ +#[0-9]+ 0x[0-9a-f]+ in //')
    library=$(echo "$out" | grep -a -m 1 -E '^ +#[0-9]+ .*\((/usr)?/lib/' | sed -E 's/^ +#[0-9]+ 0x[0-9a-f]+ +//; s/ \(BuildId.*//')
    frame="${library:+$library; }$ours"
    echo "$(basename "$input"): ${what:-no finding on replay}${frame:+ | $frame}"
  done
}

case "${1:-}" in
  campaign) campaign "${2:-600}" "${3:-1}" ;;
  test) test_run ;;
  triage)
    shift
    triage "$@"
    ;;
  *)
    echo "usage: fuzz/run.sh campaign SECONDS JOBS | test | triage [FILE...]" >&2
    exit 2
    ;;
esac
