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

# measure LABEL COMMAND...: times one run of the command and appends "LABEL seconds
# peak-KB" to $results. The scripts measure in rounds, every tool once per round, so that
# the tools compared meet the same moments of load from elsewhere; keep_best then leaves
# each label's fastest run (and its largest peak), so that such load does not decide a ratio.
rounds=${KORVANE_BENCH_ROUNDS:-3}
measure() {
  local label=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time" $pin "$@" >/dev/null 2>"$work/err" || { echo "$label failed:"; cat "$work/err"; exit 1; }
  local secs kb
  read -r secs kb < "$work/time"
  echo "$label $secs $kb" >> "$results"
}

# One line per label in $results, in the order first met: the fastest time, the largest peak.
keep_best() {
  awk '!($1 in secs) { order[n++] = $1; secs[$1] = $2; kb[$1] = $3; next }
       { if ($2 + 0 < secs[$1] + 0) secs[$1] = $2; if ($3 + 0 > kb[$1] + 0) kb[$1] = $3 }
       END { for (i = 0; i < n; ++i) print order[i], secs[order[i]], kb[order[i]] }' "$results" > "$results.best"
  mv "$results.best" "$results"
}
