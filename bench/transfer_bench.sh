#!/usr/bin/env bash
# Whole-process benchmark of the transfer run against the tools a user would pick instead,
# on the same seeded bytes in the same run, single-threaded, with cat and cp as the floor:
#   (a) comma file of 10 mixed fields -> tab text, beside Miller
#   (b) 77-byte binary records (text, 2 packed, MBF 4 and 8, Pascal real, int16, uint32,
#       double, binary date) -> comma text, beside a GnuCOBOL program decoding what it can
#   (c) 120-byte ASCII fixed-length lines -> comma text
# Also checks that peak memory stays flat when the input grows tenfold. Each time is the
# fastest of three rounds (KORVANE_BENCH_ROUNDS) that run every tool in turn, on one CPU
# (not CPU 0).
# Usage: bench/transfer_bench.sh [RECORDS] [BUILD_DIR]      (default 1000000, build)
# Installs miller and gnucobol3 with apt-get when they are missing. Not run in CI.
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
need mlr miller
need cobc gnucobol3
need python3 python3

work=$(mktemp -d /tmp/korvane-bench.XXXXXX)
[ -n "${KORVANE_BENCH_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

echo "generating $records records per case in $work ..."
python3 - "$work" "$records" <<'PY'
import random, struct, sys
work, n = sys.argv[1], int(sys.argv[2])
rnd = random.Random(19920315)

def mbf4(x):
    if x == 0: return b"\0" * 4
    b = struct.unpack("<I", struct.pack("<f", x))[0]
    sign, exp, mant = b >> 31, (b >> 23) & 0xFF, b & 0x7FFFFF
    return bytes([mant & 0xFF, (mant >> 8) & 0xFF, (sign << 7) | (mant >> 16), exp + 2])

def mant_exp(x):
    b = struct.unpack("<Q", struct.pack("<d", x))[0]
    return b >> 63, (b >> 52) & 0x7FF, b & ((1 << 52) - 1)

def mbf8(x):
    if x == 0: return b"\0" * 8
    sign, exp, mant = mant_exp(x)
    m = (mant << 3) | (sign << 55)
    return m.to_bytes(7, "little") + bytes([exp - 1023 + 129])

def real6(x):
    if x == 0: return b"\0" * 6
    sign, exp, mant = mant_exp(x)
    return bytes([exp - 1023 + 129]) + ((mant >> 13) | (sign << 39)).to_bytes(5, "little")

def packed(value, size):  # value already scaled to an integer
    digits = str(abs(value)).rjust(2 * size - 1, "0")[-(2 * size - 1):]
    nibbles = [int(d) for d in digits] + [0xD if value < 0 else 0xC]
    return bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, len(nibbles), 2))

# A few thousand distinct records repeated keep generation quick; the bytes still vary.
words = ["Smith", "Okafor", "Lovell", "Quist", "Noor", "Park", "Berg", "Kito", "Sandor", "Wei"]
cities = ["Leeds", "Lagos", "Suzhou", "Bergen", "Pecs", "Ipoh", "Graz", "Sendai"]
variants = 4096

def comma_line():
    name = rnd.choice(words) + ", " + rnd.choice(words) if rnd.random() < 0.3 else rnd.choice(words)
    fields = [str(rnd.randint(1, 10**6)), '"%s"' % name, rnd.choice(cities), str(rnd.randint(0, 999)),
              "%.2f" % rnd.uniform(-1e4, 1e4), "%d/%d/%d" % (rnd.randint(1, 12), rnd.randint(1, 28), rnd.randint(1950, 2030)),
              rnd.choice("YN"), "C%05d" % rnd.randint(0, 99999), "%.6f" % rnd.random(), "note %d" % rnd.randint(0, 99)]
    return ",".join(fields) + "\r\n"

def binary_record():
    text = ("%s %s" % (rnd.choice(words), rnd.choice(cities))).ljust(30)[:30].encode()
    r = text + packed(rnd.randint(-10**10, 10**10), 6) + packed(rnd.randint(-10**8, 10**8), 5)
    r += mbf4(rnd.uniform(-1e5, 1e5)) + mbf8(rnd.uniform(-1e9, 1e9)) + real6(rnd.uniform(-1e6, 1e6))
    r += struct.pack("<hId", rnd.randint(-32768, 32767), rnd.randint(0, 2**32 - 1), rnd.uniform(-1e7, 1e7))
    r += struct.pack("<i", rnd.randint(20000, 45000))
    assert len(r) == 77
    return r

def fixed_line():
    parts = [rnd.choice(words).ljust(20), rnd.choice(cities).ljust(16), ("%d" % rnd.randint(0, 10**8)).rjust(12),
             ("%.2f" % rnd.uniform(-1e6, 1e6)).rjust(14), "%02d/%02d/%04d" % (rnd.randint(1, 12), rnd.randint(1, 28), rnd.randint(1950, 2030)),
             rnd.choice("TF"), ("C%07d" % rnd.randint(0, 10**7)), " " * 38]
    line = "".join(parts)[:119] + "\n"
    assert len(line) == 120
    return line.encode()

def write(name, make, count):
    pool = [make() for _ in range(variants)]
    with open("%s/%s" % (work, name), "wb") as f:
        for i in range(count):
            f.write(pool[(i * 2654435761) % variants])

write("a.csv", lambda: comma_line().encode(), n)
write("b.bin", binary_record, n)
write("c.txt", fixed_line, n)
write("c-small.txt", fixed_line, max(1, n // 10))

# Definition files: input block, then a comma output block built as buildOutputFields does.
# File type codes as the definition file stores them (fileAsciiFixed, fileBinary and
# fileComma of the fixed and text families' format rows).
FILE_ASCII_FIXED, FILE_BINARY, FILE_COMMA = 6, 7, 0x1002
def name80(s): return s.encode().ljust(80, b"\0")
def field_in(name, code, length, dec=0):
    return name.encode().ljust(26, b"\0") + struct.pack("<hhhBBh", code, length, dec, 1, 1, 1900) + b"\0" * 16
def field_out(name, source, code):
    return (name.encode().ljust(26, b"\0") + struct.pack("<hhhhh", 1, source, code, 0, 0) + b"\0" * 96
            + struct.pack("<BBh", 1, 1, 1900) + b"\0" * 16)
def out_code(code): return 4 if code < 10 else 13 if code < 20 else 25 if code < 30 else 4 if code < 40 else 41
def definition(path, in_name, in_type, fields, out_name, used):
    kdf = name80(in_name) + struct.pack("<hi", in_type, 0) + b"\0" * 16 + struct.pack("<h", len(fields))
    kdf += b"".join(field_in(*f) for f in fields) + b"\0" * 16
    section = b"\r\n".ljust(32, b"\0") + struct.pack("<h", 2) + b",".ljust(32, b"\0") + struct.pack("<h", 1)
    kdf += name80(out_name) + struct.pack("<hi", FILE_COMMA, 0) + section + b"\0" * 16 + struct.pack("<h", len(used))
    kdf += b"".join(field_out(fields[i][0], i, out_code(fields[i][1])) for i in used) + b"\0" * 16
    open(path, "wb").write(kdf)

bfields = [("Text", 1, 30), ("Amount", 64, 6, 2), ("Units", 64, 5), ("Mbf4", 58, 4), ("Mbf8", 61, 8),
           ("Real6", 59, 6), ("Int16", 52, 2), ("UInt32", 56, 4), ("Double", 60, 8), ("Date", 15, 4)]
definition(work + "/b.KDF", work + "/b.bin", FILE_BINARY, bfields, work + "/b.csv", range(10))
cfields = [("Name", 1, 20), ("City", 1, 16), ("Number", 40, 12), ("Amount", 40, 14, 2), ("Date", 10, 10),
           ("Flag", 32, 1), ("Code", 1, 8), ("Filler", 1, 38), ("End", 1, 1)]
definition(work + "/c.KDF", work + "/c.txt", FILE_ASCII_FIXED, cfields, work + "/c.csv", range(7))
definition(work + "/c-small.KDF", work + "/c-small.txt", FILE_ASCII_FIXED, cfields, work + "/c-small.csv", range(7))
PY

cat > "$work/bench.cob" <<'COB'
IDENTIFICATION DIVISION.
PROGRAM-ID. BENCH.
ENVIRONMENT DIVISION.
INPUT-OUTPUT SECTION.
FILE-CONTROL.
    SELECT IN-FILE ASSIGN TO DYNAMIC IN-NAME ORGANIZATION IS RECORD SEQUENTIAL.
    SELECT OUT-FILE ASSIGN TO DYNAMIC OUT-NAME ORGANIZATION IS LINE SEQUENTIAL.
DATA DIVISION.
FILE SECTION.
FD IN-FILE.
01 IN-REC.
   05 R-TEXT    PIC X(30).
   05 R-AMOUNT  PIC S9(9)V99 COMP-3.
   05 R-UNITS   PIC S9(9) COMP-3.
   05 R-MBF4    PIC X(4).
   05 R-MBF8    PIC X(8).
   05 R-REAL6   PIC X(6).
   05 R-INT16   PIC S9(4) COMP-5.
   05 R-UINT32  PIC 9(9) COMP-5.
   05 R-DOUBLE  COMP-2.
   05 R-DATE    PIC X(4).
FD OUT-FILE.
01 OUT-REC PIC X(160).
WORKING-STORAGE SECTION.
01 IN-NAME  PIC X(256).
01 OUT-NAME PIC X(256).
01 AT-END   PIC X VALUE "N".
01 E-AMOUNT PIC -(10)9.99.
01 E-UNITS  PIC -(9)9.
01 E-INT16  PIC -(5)9.
01 E-UINT32 PIC Z(9)9.
01 E-DOUBLE PIC -(9)9.9(6).
PROCEDURE DIVISION.
    ACCEPT IN-NAME FROM ARGUMENT-VALUE
    ACCEPT OUT-NAME FROM ARGUMENT-VALUE
    OPEN INPUT IN-FILE OUTPUT OUT-FILE
    PERFORM UNTIL AT-END = "Y"
        READ IN-FILE
            AT END MOVE "Y" TO AT-END
            NOT AT END PERFORM WRITE-ONE
        END-READ
    END-PERFORM
    CLOSE IN-FILE OUT-FILE
    STOP RUN.
WRITE-ONE.
    MOVE R-AMOUNT TO E-AMOUNT
    MOVE R-UNITS TO E-UNITS
    MOVE R-INT16 TO E-INT16
    MOVE R-UINT32 TO E-UINT32
    MOVE R-DOUBLE TO E-DOUBLE
    MOVE SPACES TO OUT-REC
    STRING '"' R-TEXT '",' E-AMOUNT "," E-UNITS "," E-INT16 "," E-UINT32 "," E-DOUBLE
        DELIMITED BY SIZE INTO OUT-REC
    WRITE OUT-REC.
COB
cobc -x -free -O2 -o "$work/bench-cobol" "$work/bench.cob"

# The layout of b.KDF, for the same records converted from the command line (a modern run).
blayout='Text S 30, Amount BPD 6.2, Units BPD 5, Mbf4 BBS, Mbf8 BBD, Real6 BR, Int16 BI+, UInt32 BL, Double BD, Date DL'

# What measure (bench_lib.sh) appends to.
results="$work/results"
: > "$results"

for round in $(seq "$rounds"); do
  # Every tool writes a new file in every round. Replacing an existing output would cost
  # Korvane a wait for the disk (it replaces a file only once the new one is complete and
  # on disk), which the tools compared do not pay.
  rm -f "$work"/{floor,a.tsv,a-mlr.tsv,b.csv,b-cobol.csv,c.csv,c-small.csv,a-modern.tsv,b-modern.csv}
  measure "a:cat" sh -c "cat '$work/a.csv' > '$work/floor'"
  measure "a:cp" cp "$work/a.csv" "$work/floor"
  measure "a:korvane" "$korvane" convert "${classic[@]}" "$work/a.csv" "$work/a.tsv"
  measure "a:korvane/modern" "$korvane" convert "$work/a.csv" "$work/a-modern.tsv"
  measure "a:miller" sh -c "mlr --icsv --otsv --implicit-csv-header --headerless-csv-output cat '$work/a.csv' > '$work/a-mlr.tsv'"
  measure "b:cat" sh -c "cat '$work/b.bin' > '$work/floor'"
  measure "b:cp" cp "$work/b.bin" "$work/floor"
  measure "b:korvane" "$korvane" run "$work/b.KDF"
  [ ${#classic[@]} -eq 0 ] || measure "b:korvane/modern" "$korvane" convert --from binary --fields "$blayout" --to csv "$work/b.bin" "$work/b-modern.csv"
  measure "b:gnucobol" "$work/bench-cobol" "$work/b.bin" "$work/b-cobol.csv"
  measure "c:cat" sh -c "cat '$work/c.txt' > '$work/floor'"
  measure "c:cp" cp "$work/c.txt" "$work/floor"
  measure "c:korvane" "$korvane" run "$work/c.KDF"
  measure "c:korvane/10" "$korvane" run "$work/c-small.KDF"
done
keep_best

python3 - "$results" "$records" <<'PY'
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
print("  (a) Miller / korvane      = %5.1fx  (want >= 2)" % ratio("a:korvane", "a:miller"))
print("  (b) GnuCOBOL / korvane    = %5.1fx  (want >= 4, korvane decoding all 10 fields, COBOL 6)" % ratio("b:korvane", "b:gnucobol"))
for case in ("a", "b"):  # the default run for modern tools: a code page guess, exact numbers
    if case + ":korvane/modern" in rows:
        print("  (%s) modern / classic      = %5.2fx  (the cost of the default run)" % (case, ratio(case + ":korvane", case + ":korvane/modern")))
print("  (c) korvane us/record     = %6.3f (want < 1)" % (rows["c:korvane"][0] * 1e6 / n))
print("  peak memory 10x input     = %d KB vs %d KB (want flat)" % (rows["c:korvane"][1], rows["c:korvane/10"][1]))
PY
