#!/usr/bin/env bash
# Whole-process benchmark of runs on several threads, in paired rounds (every case once per
# round, the fastest of the rounds kept, so that load from elsewhere does not decide a ratio):
#   (a) .dbf -> comma text on 1 and 8 threads, beside cp of the .dbf to the same disk
#   (b) binary records (text, packed decimals, MBF, Pascal real, integers, double) -> comma
#       text on 1 and 8 threads
#   (c) comma text -> tab text on 1 and 8 threads
#   (d) comma text -> .dbf on 1 thread (layout scan included), beside ogr2ogr and DuckDB's
#       COPY (SELECT * FROM read_csv(...)) TO a comma file
# and the peak memory on 8 threads against an input a tenth as long (it should be flat).
# Usage: bench/parallel_bench.sh [RECORDS] [BUILD_DIR]     (default 10000000, build)
# KORVANE_BENCH_ROUNDS rounds (3); the 8-thread runs are pinned to 8 CPUs (KORVANE_BENCH_CPUS,
# default 1-8), the 1-thread runs to the first of them. Installs gdal-bin with apt-get and
# DuckDB's Node.js package with npm when they are missing (DuckDB is skipped when npm
# cannot get it). Not run in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-10000000}
build=${2:-build}
korvane="$build/src/cli/korvane"
[ -x "$korvane" ] || { echo "build korvane first (cmake --build $build)"; exit 1; }

. bench/bench_lib.sh
need python3 python3
need ogr2ogr gdal-bin
cpus=${KORVANE_BENCH_CPUS:-1-8}
first_cpu=${cpus%%[-,]*}
pin8="taskset -c $cpus"
pin1="taskset -c $first_cpu"
command -v taskset >/dev/null || { pin8=""; pin1=""; }

work=$(mktemp -d /tmp/korvane-pbench.XXXXXX)
[ -n "${KORVANE_BENCH_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
small=$((records / 10))
scan=$((records < 1000000 ? records : 1000000))

echo "generating $records records per case in $work ..."
python3 - "$work" "$records" "$small" "$scan" <<'PY'
import random, struct, sys
work, n, small, scan = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
rnd = random.Random(20270103)
words = ["Smith", "Okafor", "Lovell", "Quist", "Noor", "Park", "Berg", "Kito", "Sandor", "Wei"]
cities = ["Leeds", "Lagos", "Suzhou", "Bergen", "Pecs", "Ipoh", "Graz", "Sendai"]
variants = 4096

def comma_line():
    name = rnd.choice(words) + ", " + rnd.choice(words) if rnd.random() < 0.3 else rnd.choice(words)
    return ",".join([str(rnd.randint(1, 10**6)), '"%s"' % name, rnd.choice(cities), str(rnd.randint(0, 999)),
                     "%.2f" % rnd.uniform(-1e4, 1e4), "%d/%d/%d" % (rnd.randint(1, 12), rnd.randint(1, 28), rnd.randint(1950, 2030)),
                     rnd.choice("YN"), "C%05d" % rnd.randint(0, 99999), "note %d" % rnd.randint(0, 99)]) + "\r\n"

def mbf4(x):
    b = struct.unpack("<I", struct.pack("<f", x))[0]
    sign, exp, mant = b >> 31, (b >> 23) & 0xFF, b & 0x7FFFFF
    return bytes([mant & 0xFF, (mant >> 8) & 0xFF, (sign << 7) | (mant >> 16), exp + 2])

def packed(value, size):
    digits = str(abs(value)).rjust(2 * size - 1, "0")[-(2 * size - 1):]
    nibbles = [int(d) for d in digits] + [0xD if value < 0 else 0xC]
    return bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, len(nibbles), 2))

def binary_record():
    text = ("%s %s" % (rnd.choice(words), rnd.choice(cities))).ljust(30)[:30].encode()
    r = text + packed(rnd.randint(-10**10, 10**10), 6) + packed(rnd.randint(-10**8, 10**8), 5)
    r += mbf4(rnd.uniform(-1e5, 1e5)) + struct.pack("<hId", rnd.randint(-32768, 32767), rnd.randint(0, 2**32 - 1), rnd.uniform(-1e7, 1e7))
    assert len(r) == 59
    return r

def write(name, make, count, header=b""):
    pool = [make() for _ in range(variants)]
    with open("%s/%s" % (work, name), "wb") as f:
        f.write(header)
        chunk = []
        for i in range(count):
            chunk.append(pool[(i * 2654435761) % variants])
            if len(chunk) == 65536:
                f.write(b"".join(chunk)); chunk = []
        f.write(b"".join(chunk))

head = b"Id,Name,City,Qty,Amount,Date,Flag,Code,Note\r\n"
write("a.csv", lambda: comma_line().encode(), n, head)
write("a-small.csv", lambda: comma_line().encode(), small, head)
write("a-scan.csv", lambda: comma_line().encode(), scan, head)
write("b.bin", binary_record, n)
write("b-small.bin", binary_record, small)
PY
layout='Text S 30, Amount BPD 6.2, Units BPD 5, Mbf4 BBS, Int16 BI+, UInt32 BL, Double BD'
# The .dbf inputs are Korvane's own conversions of the comma text.
"$korvane" convert "$work/a.csv" "$work/a.dbf" >/dev/null
"$korvane" convert "$work/a-small.csv" "$work/a-small.dbf" >/dev/null

duckdb=""
if [ -z "${KORVANE_BENCH_NO_DUCKDB:-}" ] && command -v npm >/dev/null; then
  if (cd "$work" && npm install --silent --no-audit --no-fund @duckdb/node-api >/dev/null 2>&1); then
    cat > "$work/duck.mjs" <<'JS'
import { DuckDBInstance } from '@duckdb/node-api';
const [input, output, threads] = process.argv.slice(2);
const db = await DuckDBInstance.create(':memory:', { threads });
const c = await db.connect();
await c.run(`COPY (SELECT * FROM read_csv('${input}')) TO '${output}' (HEADER)`);
JS
    duckdb="node $work/duck.mjs"
  else
    echo "DuckDB's Node.js package is not available from npm here: DuckDB skipped"
  fi
fi

results="$work/results"
: > "$results"
measure1() { local label=$1; shift; pin=$pin1 measure "$label" "$@"; }
measure8() { local label=$1; shift; pin=$pin8 measure "$label" "$@"; }
for round in $(seq "$rounds"); do
  rm -f "$work"/{floor.dbf,a1.csv,a8.csv,a8s.csv,b1.csv,b8.csv,b8s.csv,c1.tsv,c8.tsv,c8s.tsv,d.dbf,d-ogr.dbf,d-duck.csv}
  measure1 "a:cp" cp "$work/a.dbf" "$work/floor.dbf"
  measure1 "a:1" "$korvane" convert "$work/a.dbf" "$work/a1.csv" --threads 1
  measure8 "a:8" "$korvane" convert "$work/a.dbf" "$work/a8.csv" --threads 8
  measure8 "a:8/10" "$korvane" convert "$work/a-small.dbf" "$work/a8s.csv" --threads 8
  measure1 "b:1" "$korvane" convert "$work/b.bin" "$work/b1.csv" --from binary --fields "$layout" --threads 1
  measure8 "b:8" "$korvane" convert "$work/b.bin" "$work/b8.csv" --from binary --fields "$layout" --threads 8
  measure8 "b:8/10" "$korvane" convert "$work/b-small.bin" "$work/b8s.csv" --from binary --fields "$layout" --threads 8
  measure1 "c:1" "$korvane" convert "$work/a.csv" "$work/c1.tsv" --threads 1
  measure8 "c:8" "$korvane" convert "$work/a.csv" "$work/c8.tsv" --threads 8
  measure8 "c:8/10" "$korvane" convert "$work/a-small.csv" "$work/c8s.tsv" --threads 8
  measure1 "d:korvane" "$korvane" convert "$work/a-scan.csv" "$work/d.dbf" --threads 1
  measure1 "d:ogr2ogr" ogr2ogr -f "ESRI Shapefile" "$work/d-ogr.dbf" "$work/a-scan.csv"
  [ -z "$duckdb" ] || measure1 "d:duckdb/1" $duckdb "$work/a-scan.csv" "$work/d-duck.csv" 1
  [ -z "$duckdb" ] || measure8 "d:duckdb/8" $duckdb "$work/a-scan.csv" "$work/d-duck.csv" 8
done
keep_best
cmp -s "$work/a1.csv" "$work/a8.csv" && cmp -s "$work/b1.csv" "$work/b8.csv" && cmp -s "$work/c1.tsv" "$work/c8.tsv" ||
  { echo "the outputs of 1 and 8 threads differ"; exit 1; }

python3 - "$results" "$records" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import sys
rows = {}
for line in open(sys.argv[1]):
    label, secs, kb = line.split()
    rows[label] = (float(secs), int(kb))
print("\n%d records; %s cores; load average before the report %s" % (int(sys.argv[2]), sys.argv[3], sys.argv[4]))
print("%-12s %9s %10s" % ("case", "seconds", "peak KB"))
for label, (secs, kb) in rows.items():
    print("%-12s %9.2f %10d" % (label, secs, kb))
def t(label): return max(rows[label][0], 1e-9)
print("\ngoals:")
for case, what in (("a", ".dbf -> csv"), ("b", "binary -> csv"), ("c", "csv -> tsv")):
    print("  (%s) %-14s 1 / 8 threads = %4.1fx (want >= 6)" % (case, what, t(case + ":1") / t(case + ":8")))
print("  (a) 8 threads / cp          = %4.2fx (want <= 1.5)" % (t("a:8") / t("a:cp")))
print("  (d) ogr2ogr / korvane       = %4.1fx (want >= 10)" % (t("d:ogr2ogr") / t("d:korvane")))
for label in ("d:duckdb/1", "d:duckdb/8"):
    if label in rows: print("      %-22s = %.2f s" % (label, t(label)))
for case in "abc":
    print("  (%s) peak on 8 threads: %d KB, a tenth of the input %d KB (want < 65536, flat)"
          % (case, rows[case + ":8"][1], rows[case + ":8/10"][1]))
PY
