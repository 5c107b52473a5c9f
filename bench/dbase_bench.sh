#!/usr/bin/env bash
# Whole-process benchmark of the dBase driver against the tools a user would pick instead,
# on the same seeded bytes in the same run, single-threaded, with cat and cp as the floor:
#   (d) a .DBF of 10 mixed fields (C, N, D, L; 1 % of the records deleted) -> comma text,
#       beside pgdbf and dbfread
#   (e) comma text of the same live rows -> .DBF, beside ogr2ogr
#   (c) the table of (d) declaring CP850 (language driver 0x02), its names and cities with
#       CP850 letters -> comma text as raw bytes and recoded to UTF-8, beside pgdbf -s cp850
#   (m) a FoxPro 2 .DBF with one memo per record in its .FPT (64-byte blocks) -> comma
#       text with the memo texts, beside dbfread
# Also checks that peak memory stays flat when the input grows tenfold. Each time is the
# fastest of three rounds (KORVANE_BENCH_ROUNDS) that run every tool in turn, on one CPU
# (not CPU 0).
# Usage: bench/dbase_bench.sh [RECORDS] [BUILD_DIR]      (default 1000000, build)
# Installs pgdbf and gdal-bin with apt-get when they are missing. Not run in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-1000000}
build=${2:-build}
korvane="$build/src/cli/korvane"
[ -x "$korvane" ] || { echo "build korvane first (cmake --build $build)"; exit 1; }
# The cases measure the classic output; a build from before the mode for modern tools
# has no --classic and writes that anyway.
classic=()
"$korvane" convert "${classic[@]}" --help 2>/dev/null | grep -q -- --classic && classic=(--classic)

. bench/bench_lib.sh
need pgdbf pgdbf
need ogr2ogr gdal-bin
# Debian's Python modules are seen by this interpreter; another python3 on PATH may not.
python=/usr/bin/python3
[ -x "$python" ] || need python3 python3
"$python" -c 'import dbfread' 2>/dev/null || {
  echo "installing python3-dbfread ..."
  { apt-get update -qq && apt-get install -y -qq python3-dbfread; } >/dev/null || { echo "cannot install python3-dbfread"; exit 1; }
}

work=$(mktemp -d /tmp/korvane-dbase-bench.XXXXXX)
[ -n "${KORVANE_BENCH_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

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

def date():
    return "%04d%02d%02d" % (rnd.randint(1950, 2030), rnd.randint(1, 12), rnd.randint(1, 28))

def values():
    return [rnd.choice(words) + " " + rnd.choice(words), rnd.choice(cities), str(rnd.randint(1, 10**7)),
            "%.2f" % rnd.uniform(-1e6, 1e6), date(), rnd.choice("YNTF"), "C%05d" % rnd.randint(0, 99999),
            str(rnd.randint(0, 9999)), date(), rnd.choice("YNTF")]

def record(vals):
    out = b" "
    for (name, kind, length, dec), v in zip(fields, vals):
        out += (v.rjust(length) if kind == "N" else v.ljust(length))[:length].encode()
    return out

def csv_line(vals):
    return ('"%s","%s",%s,%s,%s,%s,"%s",%s,%s,%s\r\n' % tuple(vals)).encode()

# A few thousand distinct records repeated keep generation quick; the bytes still vary.
variants = 4096
pool = [values() for _ in range(variants)]
recs = [record(v) for v in pool]
lines = [csv_line(v) for v in pool]
reclen = 1 + sum(f[2] for f in fields)

def write_dbf(path, count):
    head = struct.pack("<BBBBIHH20x", 3, 126, 12, 21, count, 32 + 32 * len(fields) + 1, reclen)
    desc = b"".join(struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), length, dec)
                    for name, kind, length, dec in fields)
    with open(path, "wb") as f:
        f.write(head + desc + b"\r")
        for i in range(count):
            r = recs[(i * 2654435761) % variants]
            f.write(b"*" + r[1:] if i % 100 == 99 else r)
        f.write(b"\x1a")

def write_csv(path, count):
    with open(path, "wb") as f:
        for i in range(count):
            if i % 100 != 99:
                f.write(lines[(i * 2654435761) % variants])

def write_memo_table(path, count):
    # FoxPro 2: a 10-character block number per record; memos of 20 to 60 characters.
    memo_fields = [("ID", "N", 8, 0), ("NAME", "C", 20, 0), ("NOTE", "M", 10, 0)]
    head = struct.pack("<BBBBIHH20x", 0xF5, 126, 12, 21, count, 32 + 32 * len(memo_fields) + 1, 1 + 8 + 20 + 10)
    desc = b"".join(struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), length, dec)
                    for name, kind, length, dec in memo_fields)
    texts = [(" ".join(rnd.choice(words) for _ in range(rnd.randint(3, 9)))).encode() for _ in range(variants)]
    block = 64
    with open(path, "wb") as f, open(path[:-4] + ".fpt", "wb") as m:
        m.write(struct.pack(">IHH", 0, 0, block) + bytes(504))
        next_block = 512 // block
        f.write(head + desc + b"\r")
        for i in range(count):
            text = texts[(i * 2654435761) % variants]
            entry = struct.pack(">II", 1, len(text)) + text
            entry += bytes(-len(entry) % block)
            m.write(entry)
            f.write(b" " + str(i).rjust(8).encode() + recs[i % variants][1:21] + str(next_block).rjust(10).encode())
            next_block += len(entry) // block
        f.write(b"\x1a")
        m.seek(0)
        m.write(struct.pack(">I", next_block))

write_dbf(work + "/d.dbf", n)
# (c): the same records with CP850 letters of the same lengths, declared in byte 29.
data = bytearray(open(work + "/d.dbf", "rb").read())
data[29] = 0x02
for a, b in [(b"Smith", b"Sm\x8bth"), (b"Berg", b"B\x81rg"), (b"Pecs", b"P\x82cs"), (b"Graz", b"Gr\x84z")]:
    data = data.replace(a, b)
open(work + "/c.dbf", "wb").write(data)
write_memo_table(work + "/m.dbf", n)
write_dbf(work + "/d-small.dbf", max(1, n // 10))
write_csv(work + "/e.csv", n)
write_csv(work + "/e-small.csv", max(1, n // 10))
PY

cat > "$work/read_with_dbfread.py" <<'PY'
import csv, sys, dbfread
with open(sys.argv[2], "w", newline="") as out:
    w = csv.writer(out)
    for r in dbfread.DBF(sys.argv[1], raw=True, recfactory=None):
        w.writerow(v.decode("latin-1") for _, v in r)
PY
# Memo texts need the values parsed: raw reading gives the block numbers.
cat > "$work/read_memo_with_dbfread.py" <<'PY'
import csv, sys, dbfread
with open(sys.argv[2], "w", newline="") as out:
    w = csv.writer(out)
    for r in dbfread.DBF(sys.argv[1], encoding="latin-1", recfactory=None):
        w.writerow(v for _, v in r)
PY

# What measure (bench_lib.sh) appends to.
results="$work/results"
: > "$results"

for round in $(seq "$rounds"); do
  # Every tool writes a new file in every round. Replacing an existing output would cost
  # Korvane a wait for the disk (it replaces a file only once the new one is complete and
  # on disk), which the tools compared do not pay.
  rm -f "$work"/{floor,d.csv,d-small.csv,d.sql,d-dbfread.csv,c.csv,c-utf8.csv,c.sql,m.csv,m-dbfread.csv,e.dbf,e-small.dbf,d-modern.csv,e-modern.dbf,e-modern.cpg}
  measure "d:cat" sh -c "cat '$work/d.dbf' > '$work/floor'"
  measure "d:cp" cp "$work/d.dbf" "$work/floor"
  measure "d:korvane" "$korvane" convert "${classic[@]}" --to csv "$work/d.dbf" "$work/d.csv"
  measure "d:korvane/10" "$korvane" convert "${classic[@]}" --to csv "$work/d-small.dbf" "$work/d-small.csv"
  measure "d:korvane/modern" "$korvane" convert --to csv "$work/d.dbf" "$work/d-modern.csv"
  measure "d:pgdbf" sh -c "pgdbf '$work/d.dbf' > '$work/d.sql'"
  measure "d:dbfread" "$python" "$work/read_with_dbfread.py" "$work/d.dbf" "$work/d-dbfread.csv"
  measure "c:korvane" "$korvane" convert "${classic[@]}" --to csv "$work/c.dbf" "$work/c.csv"
  measure "c:korvane/utf8" "$korvane" convert "${classic[@]}" --to csv "$work/c.dbf" "$work/c-utf8.csv" --output-encoding utf-8
  measure "c:pgdbf" sh -c "pgdbf -s cp850 '$work/c.dbf' > '$work/c.sql'"
  measure "m:korvane" "$korvane" convert "${classic[@]}" --to csv "$work/m.dbf" "$work/m.csv"
  measure "m:dbfread" "$python" "$work/read_memo_with_dbfread.py" "$work/m.dbf" "$work/m-dbfread.csv"
  measure "e:cat" sh -c "cat '$work/e.csv' > '$work/floor'"
  measure "e:cp" cp "$work/e.csv" "$work/floor"
  measure "e:korvane" "$korvane" convert "${classic[@]}" --to dbase "$work/e.csv" "$work/e.dbf"
  measure "e:korvane/10" "$korvane" convert "${classic[@]}" --to dbase "$work/e-small.csv" "$work/e-small.dbf"
  measure "e:korvane/modern" "$korvane" convert --to dbase "$work/e.csv" "$work/e-modern.dbf"
  rm -rf "$work/ogr"
  measure "e:ogr2ogr" ogr2ogr -f "ESRI Shapefile" -oo HEADERS=NO "$work/ogr" "$work/e.csv"
done
keep_best
iconv -f CP850 -t UTF-8 "$work/c.csv" | cmp -s - "$work/c-utf8.csv" || { echo "korvane's UTF-8 output is not the CP850 text recoded"; exit 1; }

live=$(( records - records / 100 ))
[ "$(wc -l < "$work/d.csv")" -eq "$live" ] || { echo "korvane wrote $(wc -l < "$work/d.csv") rows, want $live"; exit 1; }
[ "$(wc -l < "$work/m.csv")" -eq "$records" ] || { echo "korvane wrote $(wc -l < "$work/m.csv") memo rows, want $records"; exit 1; }

"$python" - "$results" "$records" <<'PY'
import sys
rows = {}
for line in open(sys.argv[1]):
    label, secs, kb = line.split()
    rows[label] = (float(secs), int(kb))
n = int(sys.argv[2])
print("\n%-14s %9s %12s %10s" % ("case:tool", "seconds", "us/record", "peak KB"))
for label, (secs, kb) in rows.items():
    count = n // 10 if label.endswith("/10") else n
    print("%-14s %9.2f %12.3f %10d" % (label, secs, secs * 1e6 / max(count, 1), kb))
def ratio(a, b): return rows[b][0] / max(rows[a][0], 1e-9)
print("\ntargets:")
print("  (d) pgdbf / korvane       = %5.1fx  (want >= 1.3)" % ratio("d:korvane", "d:pgdbf"))
print("  (d) dbfread / korvane     = %5.1fx" % ratio("d:korvane", "d:dbfread"))
print("  (e) ogr2ogr / korvane     = %5.1fx  (want >= 10)" % ratio("e:korvane", "e:ogr2ogr"))
for case in ("d", "e"):  # the default run for modern tools: a code page guess, exact numbers
    if case + ":korvane/modern" in rows:
        print("  (%s) modern / classic      = %5.2fx  (the cost of the default run)" % (case, ratio(case + ":korvane", case + ":korvane/modern")))
print("  (c) CP850 -> UTF-8 / raw   = %5.2fx  (the cost of recoding)" % ratio("c:korvane", "c:korvane/utf8"))
print("  (c) pgdbf -s cp850 / korvane UTF-8 = %5.1fx" % ratio("c:korvane/utf8", "c:pgdbf"))
print("  (m) dbfread / korvane     = %5.1fx  (memo texts)" % ratio("m:korvane", "m:dbfread"))
print("  peak memory 10x input     = d %d KB vs %d KB, e %d KB vs %d KB (want flat)" % (
    rows["d:korvane"][1], rows["d:korvane/10"][1], rows["e:korvane"][1], rows["e:korvane/10"][1]))
PY
