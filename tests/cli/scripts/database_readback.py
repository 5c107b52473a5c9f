# Reads a table back with the database's own client (Python's sqlite3 module, or psql for
# a "host=..." connection) and a .DBF with dbfread, and compares every value: numbers as
# exact decimals, dates as ISO text, logicals as 0/1 (t/f), texts without their padding.
# Prints "values N differ D" and each difference.
import csv
import datetime
import decimal
import io
import sqlite3
import subprocess
import sys

from dbfread import DBF, FieldParser

D = decimal.Decimal


class ExactNumbers(FieldParser):
    # dbfread reads N and F fields as floats; the digits themselves are the value.
    def parseN(self, field, data):
        text = data.strip(b" \x00").decode("ascii", "replace")
        if not text or set(text) <= set("*?"):
            return None
        try:
            return D(text)
        except decimal.InvalidOperation:
            return text

    parseF = parseN


def same(a, b):
    if isinstance(b, bytes):  # a text of no known code page that is no UTF-8 keeps its bytes
        b = b.decode(t.encoding, "replace")
    if isinstance(a, bool):
        a = int(a)
        if b in ("t", "f"):
            b = int(b == "t")
    if isinstance(a, datetime.datetime):
        return isinstance(b, str) and b.startswith(a.isoformat(" ")[:19])
    if isinstance(a, datetime.date):
        a = a.isoformat()
    if isinstance(a, str):
        a = a.rstrip()
    if isinstance(b, str) and not isinstance(a, D):
        b = b.rstrip()
    if a in ("", None):
        return b in ("", None)
    if isinstance(a, D):
        if isinstance(b, (int, float, str)):
            try:
                return D(repr(b) if isinstance(b, float) else str(b)) == a
            except decimal.InvalidOperation:
                return False
        return False
    return a == b


database, dbf, table = sys.argv[1:4]
# The code page the text is read in when the table declares none (as Korvane reads it).
encoding = sys.argv[4] if len(sys.argv) > 4 and sys.argv[4] else None
quoted = '"%s"' % table.replace('"', '""')
if database.startswith("host="):
    # psql's CSV: every value quoted, NULL the one unquoted \N.
    copy = "COPY (SELECT * FROM %s) TO STDOUT WITH (FORMAT csv, NULL '\\N', FORCE_QUOTE *)" % quoted
    text = subprocess.run(["psql", database, "-X", "-q", "-c", copy], check=True, capture_output=True).stdout
    rows = [[None if v == "\\N" else v for v in r] for r in csv.reader(io.StringIO(text.decode("utf-8")))]
else:
    rows = sqlite3.connect(database).execute("SELECT * FROM " + quoted).fetchall()
# Records as lists of (name, value), field by field in file order: repeated names would
# fold in a dict.
t = DBF(dbf, parserclass=ExactNumbers, char_decode_errors="replace", ignore_missing_memofile=True, recfactory=list,
        encoding=encoding)
names = [f.name for f in t.fields]
values = differ = records = 0
for i, record in enumerate(t):
    records += 1
    row = rows[i] if i < len(rows) else ()
    for k, name in enumerate(names):
        values += 1
        a = record[k][1]
        b = row[k] if k < len(row) else "<missing>"
        if not same(a, b):
            differ += 1
            print("record %d %s: %r read back as %r" % (i + 1, name, a, b))
if records != len(rows):
    print("records %d, rows %d" % (records, len(rows)))
    differ += 1
print("values %d differ %d" % (values, differ))
sys.exit(1 if differ else 0)
