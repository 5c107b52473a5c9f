#!/usr/bin/env bash
# Whole-process benchmark of the database outputs against the tools a user would pick
# instead, on the same seeded rows in the same run, in paired rounds (every tool once per
# round, the fastest kept), on one CPU (not CPU 0):
#   (s) a .DBF of 10 mixed fields (C, N, D, L) -> a new SQLite database, beside the sqlite3
#       shell's `.import --csv` of the same rows as comma text
#   (p) the same .DBF -> a table in a PostgreSQL server (one started for the run by
#       scripts/postgres-test-server.sh, Unix socket, fsync off), beside `pgdbf t.dbf | psql`
#       and pgloader's LOAD of the .DBF
# Usage: bench/database_bench.sh [RECORDS] [BUILD_DIR]      (default 1000000, build)
# Installs sqlite3, pgdbf, pgloader and postgresql with apt-get when missing. Not run in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
records=${1:-1000000}
build=${2:-build}
korvane="$root/$build/src/cli/korvane"
[ -x "$korvane" ] || { echo "build korvane first (cmake --build $build)"; exit 1; }

. bench/bench_lib.sh
need sqlite3 sqlite3
need pgdbf pgdbf
need pgloader pgloader
need psql postgresql
python=/usr/bin/python3

work=$(mktemp -d /tmp/korvane-db-bench.XXXXXX)
chmod 755 "$work"
server="$work/pg"
cleanup() {
  bash "$root/scripts/postgres-test-server.sh" stop "$server" >/dev/null 2>&1 || true
  [ -n "${KORVANE_BENCH_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
connection=$(bash scripts/postgres-test-server.sh start "$server")

echo "generating $records records in $work ..."
"$python" - "$work" "$records" <<'PY'
import random, struct, sys
work, n = sys.argv[1], int(sys.argv[2])
rnd = random.Random(19920315)
fields = [("NAME", "C", 20, 0), ("CITY", "C", 16, 0), ("ID", "N", 8, 0), ("AMOUNT", "N", 12, 2),
          ("BORN", "D", 8, 0), ("MEMBER", "L", 1, 0), ("CODE", "C", 8, 0), ("QTY", "N", 5, 0),
          ("SINCE", "D", 8, 0), ("ACTIVE", "L", 1, 0)]
words = ["Smith", "Okafor", "Lovell", "Quist", "Noor", "Park", "Berg", "Kito", "Sandor", "Wei"]
cities = ["Leeds", "Lagos", "Suzhou", "Bergen", "Pecs", "Ipoh", "Graz", "Sendai"]
length = 1 + sum(f[2] for f in fields)
with open(work + "/t.dbf", "wb") as out:
    out.write(struct.pack("<BBBBIHH20x", 3, 124, 1, 1, n, 32 + 32 * len(fields) + 1, length))
    for name, kind, width, dec in fields:
        out.write(struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), width, dec))
    out.write(b"\r")
    for _ in range(n):
        def date():
            return "%04d%02d%02d" % (rnd.randint(1950, 2030), rnd.randint(1, 12), rnd.randint(1, 28))
        vals = [rnd.choice(words) + " " + rnd.choice(words), rnd.choice(cities), str(rnd.randint(1, 10**7)),
                "%.2f" % rnd.uniform(-1e6, 1e6), date(), rnd.choice("TF"), "C%05d" % rnd.randint(0, 99999),
                str(rnd.randint(0, 9999)), date(), rnd.choice("TF")]
        rec = b" "
        for (name, kind, width, dec), v in zip(fields, vals):
            rec += (v.rjust(width) if kind == "N" else v.ljust(width)).encode()[:width]
        out.write(rec)
    out.write(b"\x1a")
PY
# The same rows as comma text with a names row, for the sqlite3 shell.
"$korvane" convert "$work/t.dbf" "$work/t.csv" >/dev/null

cat > "$work/load.pgl" <<EOF
LOAD DBF FROM '$work/t.dbf' INTO postgresql://postgres@unix:$server:5432/postgres
  WITH create table, truncate
  SET search_path TO 'public';
EOF
chmod 644 "$work"/*

results="$work/results"
: > "$results"
sql() { psql "$connection" -X -q -c "$1" >/dev/null; }
for ((round = 1; round <= rounds; ++round)); do
  echo "round $round of $rounds ..."
  rm -f "$work/k.sqlite" "$work/s.sqlite"
  measure sqlite-korvane "$korvane" convert "$work/t.dbf" "$work/k.sqlite" --table t
  measure sqlite-import sqlite3 "$work/s.sqlite" ".import --csv $work/t.csv t"
  sql "DROP TABLE IF EXISTS t"
  measure postgres-korvane "$korvane" convert "$work/t.dbf" "postgresql://postgres@/postgres?host=$server" --table t
  sql "DROP TABLE IF EXISTS t"
  measure postgres-pgdbf sh -c "pgdbf '$work/t.dbf' | psql '$connection' -X -q >/dev/null"
  sql "DROP TABLE IF EXISTS t"
  measure postgres-pgloader pgloader --quiet "$work/load.pgl"
done
keep_best

echo
echo "$records records, 10 fields, fastest of $rounds rounds (seconds, peak KB):"
column -t "$results"
awk '{ t[$1] = $2 } END {
  printf "SQLite: korvane %.2fx the speed of sqlite3 .import\n", t["sqlite-import"] / t["sqlite-korvane"]
  printf "PostgreSQL: korvane %.2fx pgdbf|psql, %.2fx pgloader\n", t["postgres-pgdbf"] / t["postgres-korvane"],
         t["postgres-pgloader"] / t["postgres-korvane"] }' "$results"
