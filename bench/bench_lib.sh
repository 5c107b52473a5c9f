# Shared by the whole-process benchmark scripts: installing a comparison tool on demand,
# pinning every tool to one CPU, and timing a command (sourced, not run).

need() {  # command package
  command -v "$1" >/dev/null 2>&1 && return
  echo "installing $2 ..."
  { apt-get update -qq && apt-get install -y -qq "$2"; } >/dev/null || { echo "cannot install $2"; exit 1; }
}

# One CPU for every tool (some would otherwise spread over several). Not CPU 0: it takes
# most of the interrupts and I/O completions, which land on whichever program runs there
# and make its times uneven; KORVANE_BENCH_CPU chooses another.
cpu=${KORVANE_BENCH_CPU:-$(( $(nproc) / 2 ))}
pin="taskset -c $cpu"
command -v taskset >/dev/null || pin=""

# measure LABEL COMMAND...: appends "LABEL seconds peak-KB" to $results, the fastest of
# three runs (and the largest peak), so that load from elsewhere does not decide a ratio.
measure() {
  local label=$1; shift
  local best="" bestkb=0 run secs kb
  for run in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$work/time" $pin "$@" >/dev/null 2>"$work/err" || { echo "$label failed:"; cat "$work/err"; exit 1; }
    read -r secs kb < "$work/time"
    if [ -z "$best" ] || awk -v a="$secs" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$secs; fi
    if [ "$kb" -gt "$bestkb" ]; then bestkb=$kb; fi
  done
  echo "$label $best $bestkb" >> "$results"
}
