#!/usr/bin/env bash
# Whole-process benchmark of outputs that take their records one by one, converted on
# several threads and written in order, in paired rounds (the fastest of the rounds kept):
#   (e) .dbf -> Paradox on 1 and 4 threads
#   (f) comma text -> SQLite on 1 and 4 threads
# The outputs of 1 and 4 threads must be the same bytes. Such a run goes at most as fast as
# its output takes records: the ratio says how much of one thread's time was reading and
# converting.
# Usage: bench/ordered_bench.sh [RECORDS] [BUILD_DIR]     (default 1000000, build)
# KORVANE_BENCH_ROUNDS rounds (3); the 4-thread runs are pinned to KORVANE_BENCH_CPUS
# (default 1-4), the 1-thread runs to the first of them. Not run in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-1000000}
build=${2:-build}
korvane="$build/src/cli/korvane"
[ -x "$korvane" ] || { echo "build korvane first (cmake --build $build)"; exit 1; }

. bench/bench_lib.sh
need python3 python3
cpus=${KORVANE_BENCH_CPUS:-1-4}
first_cpu=${cpus%%[-,]*}
pin4="taskset -c $cpus"
pin1="taskset -c $first_cpu"
command -v taskset >/dev/null || { pin4=""; pin1=""; }

work=$(mktemp -d /tmp/korvane-obench.XXXXXX)
[ -n "${KORVANE_BENCH_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work/1" "$work/4"

echo "generating $records records in $work ..."
python3 - "$work/in.csv" "$records" <<'PY'
import random, sys
rnd = random.Random(20270103)
words = ["Smith", "Okafor", "Lovell", "Quist", "Noor", "Park", "Berg", "Kito", "Sandor", "Wei"]
with open(sys.argv[1], "w", newline="") as f:
    f.write("id,name,city,qty,amount,day,flag,code,note\r\n")
    for i in range(int(sys.argv[2])):
        name = rnd.choice(words) + ", " + rnd.choice(words) if rnd.random() < 0.3 else rnd.choice(words)
        f.write(",".join([str(i + 1), '"%s"' % name, rnd.choice(words), str(rnd.randint(0, 999)),
                          "%.2f" % rnd.uniform(-1e4, 1e4),
                          "%d/%d/%d" % (rnd.randint(1, 12), rnd.randint(1, 28), rnd.randint(1950, 2030)),
                          rnd.choice("YN"), "C%05d" % rnd.randint(0, 99999), "note %d" % rnd.randint(0, 99)]) + "\r\n")
PY
"$korvane" convert "$work/in.csv" "$work/in.dbf" -q

results="$work/results"
: > "$results"
for round in $(seq "$rounds"); do
  pin=$pin1
  rm -f "$work"/[14]/*
  measure "e:1" "$korvane" convert "$work/in.dbf" "$work/1/out.db" --to paradox --threads 1 -q
  measure "f:1" "$korvane" convert "$work/in.csv" "$work/1/out.sqlite" --threads 1 -q
  pin=$pin4
  measure "e:4" "$korvane" convert "$work/in.dbf" "$work/4/out.db" --to paradox --threads 4 -q
  measure "f:4" "$korvane" convert "$work/in.csv" "$work/4/out.sqlite" --threads 4 -q
done
keep_best
cmp -s "$work/1/out.db" "$work/4/out.db" && cmp -s "$work/1/out.sqlite" "$work/4/out.sqlite" ||
  { echo "the outputs of 1 and 4 threads differ"; exit 1; }

python3 - "$results" "$records" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import sys
rows = {}
for line in open(sys.argv[1]):
    label, secs, kb = line.split()
    rows[label] = (float(secs), int(kb))
print("\n%d records; %s cores; load average before the report %s" % (int(sys.argv[2]), sys.argv[3], sys.argv[4]))
print("%-6s %9s %10s" % ("case", "seconds", "peak KB"))
for label, (secs, kb) in rows.items():
    print("%-6s %9.2f %10d" % (label, secs, kb))
def t(label): return max(rows[label][0], 1e-9)
for case, what in (("e", ".dbf -> Paradox"), ("f", "csv -> SQLite")):
    print("  (%s) %-16s 1 / 4 threads = %4.2fx" % (case, what, t(case + ":1") / t(case + ":4")))
PY
