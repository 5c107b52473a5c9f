#!/usr/bin/env bash
# Runs every example of the manual page (each line of its .EX blocks) and of the README (the
# code blocks after a comment "<!-- example ... -->") in a folder of small fixtures, with the
# korvane under test first on PATH; an example that fails, or names a file the folder lacks,
# fails the test. The bare `korvane` (the screen) has its own terminal tests; a line that
# names a PostgreSQL server, or needs a program not installed, is said and passed over.
# Usage: examples_test.sh KORVANE SOURCE_DIR
set -uo pipefail
korvane=$1
source_dir=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-examples.XXXXXX")
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
mkdir -p "$bin" "$work/run"
ln -s "$korvane" "$bin/korvane"
export PATH="$bin:$PATH"

# The fixtures the examples name: customers and orders tables, the bundled samples, a
# "big" table and a folder of tables for the examples that spread work over processes.
cd "$work/run"
cp -r "$source_dir/samples" samples
cp samples/orders.csv orders.csv
# The text is UTF-8, which the .dbf declares; every letter is one CP850 holds, as an example recodes it.
printf 'ID,NAME,CITY,BALANCE\n1,Ann Berg,Oslo,12.50\n2,Bob Smith,Rome,-3.00\n3,Zoë Park,Kraków,100.25\n' >customers.src.csv
korvane --home "$work" convert customers.src.csv customers.dbf --quiet || exit 1
rm customers.src.csv
cp customers.dbf big.dbf
mkdir -p tables out
cp customers.dbf tables/a.dbf
cp customers.dbf tables/b.dbf
# The database examples: a SQLite file that holds an orders table, tables to put in it, and
# a folder of other tables.
mkdir -p old-tables
cp customers.dbf CUSTOMER.DBF
korvane --home "$work" convert orders.csv ORDERS.DB --quiet || exit 1
printf 'name,total\nAnn Berg,12.50\nBob Smith,-3.00\n' >totals.csv
korvane --home "$work" convert totals.csv rescue.sqlite --table orders --quiet || exit 1
rm totals.csv
cp customers.dbf old-tables/ITEMS.DBF
cp ORDERS.DB old-tables/STOCK.DB
cp -r . "$work/fixtures"

# Examples, one per line (continued lines joined), from both documents.
examples=$(
  python3 - "$source_dir/docs/korvane.1" "$source_dir/README.md" <<'PY'
import re, sys
man, readme = sys.argv[1], sys.argv[2]
lines = []
inside = False
for l in open(man, encoding="utf-8"):
    l = l.rstrip("\n")
    if l == ".EX":
        inside = True
        continue
    if l == ".EE":
        inside = False
        lines.append("")
        continue
    if inside and not l.startswith('.\\"'):
        l = l.replace("\\-", "-").replace("\\e", "\\").replace("\\&", "").replace("\\(em", "-")
        lines.append(l)
marked = False
block = False
for l in open(readme, encoding="utf-8"):
    l = l.rstrip("\n")
    if l.startswith("<!-- example"):
        marked = True
        continue
    if marked and l.startswith("    "):
        block = True
        lines.append(l[4:])
        continue
    if block or (marked and l.strip()):
        if block:
            lines.append("")
        marked = block = False
joined, pending = [], ""
for l in lines:
    if l.endswith("\\"):
        pending += l[:-1].rstrip() + " "
        continue
    joined.append((pending + l.strip()).strip())
    pending = ""
# A block's lines run in order in one folder (a later line may use what an earlier wrote);
# "--" separates the blocks.
for l in joined:
    print(l if l else "--")
PY
)
[ -n "$examples" ] || { echo "no examples found"; exit 1; }

failed=0
count=0
cp -r "$work/fixtures/." "$work/run/"
cd "$work/run"
while IFS= read -r example; do
  if [ "$example" = -- ]; then
    # Each block runs in a fresh copy of the fixtures.
    rm -rf "$work/run"
    cp -r "$work/fixtures" "$work/run"
    cd "$work/run"
    continue
  fi
  if [ "$example" = korvane ]; then continue; fi
  # A PostgreSQL example names a server of its own; the database tests write into a real one.
  if [[ $example == *postgresql://* ]]; then
    echo "SKIP (names a PostgreSQL server): $example"
    continue
  fi
  for word in $example; do
    case $word in parallel | xargs | gzip | head | cat | seq | tail | ls) command -v "$word" >/dev/null || {
      echo "SKIP (no $word): $example"
      continue 2
    } ;;
    esac
  done
  count=$((count + 1))
  if ! out=$(bash -o pipefail -c "$example" 2>&1 </dev/null); then
    # A reader that stops early (head) ends korvane with SIGPIPE: that is the documented end.
    if ! { [[ $example == *"| head"* ]] && bash -c "$example" >/dev/null 2>&1; }; then
      echo "FAILED: $example"
      echo "$out" | sed 's/^/    /'
      failed=1
    fi
  fi
done <<<"$examples"
echo "$count examples run"
exit $failed
