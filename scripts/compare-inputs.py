#!/usr/bin/python3
# Seeded inputs for compare-builds.py: .dbf of every field type and code page setting,
# comma and tab text, binary records.  usage: compare-inputs.py DIR [SEED [SCALE]]
# (SCALE 200 makes inputs of several blocks, for runs on threads)
import random, struct, os, sys
out = sys.argv[1]; os.makedirs(out, exist_ok=True)
R = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 20270103)
K = int(sys.argv[3]) if len(sys.argv) > 3 else 1

def dbf(name, fields, recs, version=0x03, lang=0, memo=None, cpg=None):
    # fields: (name, type, len, dec); recs: list of lists of bytes
    hdr_len = 32 + 32 * len(fields) + 1
    rec_len = 1 + sum(f[2] for f in fields)
    h = struct.pack('<B3BIHH', version, 126, 12, 31, len(recs), hdr_len, rec_len)
    h += b'\0' * 17 + bytes([lang]) + b'\0\0'
    for n, t, l, d in fields:
        h += n.encode().ljust(11, b'\0') + t.encode() + b'\0' * 4 + bytes([l, d]) + b'\0' * 14
    h += b'\r'
    body = b''.join(b' ' + b''.join(r) for r in recs)
    open(os.path.join(out, name), 'wb').write(h + body + b'\x1a')
    if cpg is not None:
        open(os.path.join(out, name[:-4] + '.cpg'), 'w').write(cpg)

def num(v, l):
    s = v.encode() if isinstance(v, str) else v
    return s.rjust(l)[:l] if len(s) <= l else b'*' * l

def rnd_num(l, d):
    k = R.random()
    if k < 0.08: return b' ' * l
    if k < 0.12: return b'*' * l
    if k < 0.14: return (b'.').rjust(l)
    if k < 0.16: return b'\0' * l
    if k < 0.2 and l >= 10: return num('%.*E' % (3, R.uniform(-1e6, 1e6)), l)
    ip = l - d - 2 if d else l - 1
    v = R.randint(-10 ** min(ip, 17) + 1, 10 ** min(ip, 17) - 1)
    s = str(v)
    if d: s += '.' + ''.join(R.choice('0123456789') for _ in range(d))
    return num(s, l)

words_ascii = ['alpha', 'Beta', 'gamma, delta', 'say "hi"', '', 'x' * 30, '  lead', 'trail  ']
words_8bit = ['M\u00fcller', 'caf\u00e9', 'na\u00efve', '\u00c5ngstr\u00f6m', 'Stra\u00dfe']

def txt(s, l, enc):
    b = s.encode(enc, 'replace')[:l]
    return b.ljust(l)

def dates():
    k = R.random()
    if k < 0.1: return b' ' * 8
    if k < 0.13: return b'00000000'
    return ('%04d%02d%02d' % (R.randint(1800, 2100), R.randint(1, 12), R.randint(1, 28))).encode()

# dBase III, every classic type, several code page settings
for tag, lang, cpg, enc in [('cp437', 0x01, None, 'cp437'), ('cp1252', 0x03, None, 'cp1252'),
                            ('cpgutf8', 0, 'UTF-8', 'utf-8'), ('none437', 0, None, 'cp437'),
                            ('none1252', 0, None, 'cp1252'), ('noneutf8', 0, None, 'utf-8'),
                            ('cpg1252', 0, '1252', 'cp1252')]:
    f = [('NAME', 'C', 20, 0), ('QTY', 'N', 6, 0), ('PRICE', 'N', 12, 2), ('SCI', 'N', 14, 4),
         ('WIDE', 'N', 20, 3), ('F', 'F', 10, 3), ('D', 'D', 8, 0), ('L', 'L', 1, 0)]
    recs = []
    for i in range(300 * K):
        w = R.choice(words_ascii + words_8bit)
        recs.append([txt(w, 20, enc), rnd_num(6, 0), rnd_num(12, 2), rnd_num(14, 4), rnd_num(20, 3),
                     rnd_num(10, 3), dates(), R.choice([b'T', b'F', b'Y', b'N', b'?', b' ', b't'])])
    dbf('types_%s.dbf' % tag, f, recs, lang=lang, cpg=cpg)

# dBase III with a .dbt memo
def dbt(name, memos):
    blocks = [b'']
    data = bytearray(512)
    ptrs = []
    nxt = 1
    for m in memos:
        if m is None: ptrs.append(b' ' * 10); continue
        b = m.encode('cp437') + b'\x1a\x1a'
        nb = (len(b) + 511) // 512
        data += b.ljust(nb * 512, b'\0')
        ptrs.append(str(nxt).rjust(10).encode()); nxt += nb
    struct.pack_into('<I', data, 0, nxt)
    open(os.path.join(out, name), 'wb').write(bytes(data))
    return ptrs
memos = [R.choice([None, 'short memo', 'line one\r\nline two', 'x' * 700, 'quote "q", comma']) for _ in range(60 * K)]
ptrs = dbt('memo3.dbt', memos)
dbf('memo3.dbf', [('ID', 'N', 5, 0), ('NOTE', 'M', 10, 0), ('T', 'C', 8, 0)],
    [[num(str(i), 5), p, txt('r%d' % i, 8, 'ascii')] for i, p in enumerate(ptrs)], version=0x83)

# FoxPro: I, B, Y, T (+ memo in .fpt)
def fpt(name, memos):
    bs = 64
    data = bytearray(512)
    ptrs = []; nxt = 512 // bs
    for m in memos:
        if m is None: ptrs.append(b'\0' * 4); continue
        b = m.encode('cp1252')
        blk = struct.pack('>II', 1, len(b)) + b
        nb = (len(blk) + bs - 1) // bs
        data += blk.ljust(nb * bs, b'\0')
        ptrs.append(struct.pack('<I', nxt)); nxt += nb
    struct.pack_into('>I', data, 0, nxt); struct.pack_into('>H', data, 6, bs)
    open(os.path.join(out, name), 'wb').write(bytes(data))
    return ptrs
fm = [R.choice([None, 'fox memo', 'caf\u00e9 memo', 'a\r\nb', 'y' * 200]) for _ in range(80 * K)]
fp = fpt('fox.fpt', fm)
def tstamp():
    if R.random() < 0.1: return b'\0' * 8
    jd = 2440588 + R.randint(-40000, 40000)
    return struct.pack('<ii', jd, R.randint(0, 86399999))
recs = []
for i in range(len(fp)):
    recs.append([txt(R.choice(words_8bit + words_ascii), 12, 'cp1252'), struct.pack('<i', R.randint(-2**31, 2**31 - 1)),
                 struct.pack('<d', R.choice([0.0, -0.5, 1e300, 3.141592653589793, R.uniform(-1e9, 1e9)])),
                 struct.pack('<q', R.randint(-10**15, 10**15)), tstamp(), fp[i], rnd_num(10, 2), dates()])
dbf('fox.dbf', [('NAME', 'C', 12, 0), ('I', 'I', 4, 0), ('B', 'B', 8, 2), ('Y', 'Y', 8, 4), ('T', 'T', 8, 0),
                ('M', 'M', 4, 0), ('N', 'N', 10, 2), ('D', 'D', 8, 0)], recs, version=0x30, lang=0x03)
# the table must have the 263-byte backlink for version 0x30
p = os.path.join(out, 'fox.dbf'); b = bytearray(open(p, 'rb').read())
hl = struct.unpack_from('<H', b, 8)[0]
b[hl:hl] = b'\0' * 263; struct.pack_into('<H', b, 8, hl + 263); open(p, 'wb').write(bytes(b))

# CSV inputs
def csvfile(name, rows, sep=',', eol='\r\n'):
    def q(v):
        if any(c in v for c in (sep, '"', '\n', '\r')) or R.random() < 0.1:
            return '"' + v.replace('"', '""') + '"'
        return v
    open(os.path.join(out, name), 'wb').write(eol.join(sep.join(q(v) for v in r) for r in rows).encode('utf-8') + eol.encode())
def bignum():
    n = R.randint(15, 20)
    s = str(R.randint(10 ** (n - 1), 10 ** n - 1))
    k = R.random()
    if k < 0.3: s = s[:-4] + '.' + s[-4:]
    if k > 0.8: s = '-' + s
    return s
def dform():
    y, m, d = R.randint(1900, 2099), R.randint(1, 12), R.randint(1, 28)
    return R.choice(['%04d-%02d-%02d', '%02d/%02d/%04d', '%04d%02d%02d', '%d.%d.%04d']) % (
        (y, m, d) if R.random() < 0.5 else (m, d, y)) if False else R.choice(
        ['%04d-%02d-%02d' % (y, m, d), '%02d/%02d/%04d' % (m, d, y), '%04d%02d%02d' % (y, m, d), '%d.%d.%04d' % (d, m, y), ''])
rows = [['id', 'name', 'big', 'small', 'when', 'flag', 'note']]
for i in range(400 * K):
    rows.append([str(i), R.choice(words_ascii + words_8bit), bignum(), R.choice(['', '0', '-1.5', '12.50', '1e5', '007', str(R.random())]),
                 dform(), R.choice(['T', 'F', 'yes', '', '1']), R.choice(['', 'a\nb', 'c\r\nd', 'e,f', 'g"h', 'plain'])])
csvfile('mixed.csv', rows)
csvfile('mixed_lf.csv', rows, eol='\n')
# uniform columns so number/date typing triggers
rows = [['n15', 'n20', 'dec', 'iso', 'us', 'int']]
for i in range(500 * K):
    rows.append([str(R.randint(10 ** 14, 10 ** 15 - 1)), str(R.randint(10 ** 19, 10 ** 20 - 1)),
                 '%d.%02d' % (R.randint(-99999, 99999), R.randint(0, 99)),
                 '%04d-%02d-%02d' % (R.randint(1900, 2099), R.randint(1, 12), R.randint(1, 28)),
                 '%02d/%02d/%04d' % (R.randint(1, 12), R.randint(1, 28), R.randint(1900, 2099)), str(R.randint(-40000, 40000))])
csvfile('typed.csv', rows, eol='\n')
open(os.path.join(out, 'typed.tab'), 'w').write('\n'.join('\t'.join(r) for r in rows) + '\n')
rows = [['a', 'b']] + [[R.choice(['', '""', '1', 'x y']), R.choice(['', '2'])] for _ in range(50 * K)]
csvfile('empties.csv', rows)

# binary records: packed decimal, MBF, Pascal real, integers, doubles
def packed(v, n):
    s = str(abs(v)).rjust(2 * n - 1, '0')[-(2 * n - 1):] + ('D' if v < 0 else 'C')
    return bytes.fromhex(s)
def mbf4(x):
    if x == 0: return b'\0' * 4
    b = struct.pack('<f', x); i = struct.unpack('<I', b)[0]
    sign = i >> 31; exp = (i >> 23) & 0xff; man = i & 0x7fffff
    e = exp + 2
    return struct.pack('<I', (e << 24) | (sign << 23) | man) if 0 < e < 256 else b'\0' * 4
def mbf8(x):
    if x == 0: return b'\0' * 8
    i = struct.unpack('<Q', struct.pack('<d', x))[0]
    sign = i >> 63; exp = (i >> 52) & 0x7ff; man = i & ((1 << 52) - 1)
    e = exp - 1023 + 129
    if not 0 < e < 256: return b'\0' * 8
    return struct.pack('<Q', (e << 56) | (sign << 55) | (man << 3 & ((1 << 55) - 1)))
def real48(x):
    if x == 0: return b'\0' * 6
    i = struct.unpack('<Q', struct.pack('<d', x))[0]
    sign = i >> 63; exp = (i >> 52) & 0x7ff; man = i & ((1 << 52) - 1)
    e = exp - 1023 + 129
    if not 0 < e < 256: return b'\0' * 6
    m39 = man >> 13
    v = (sign << 47) | (m39 << 8) | e
    return v.to_bytes(6, 'little')
recs = bytearray(b'HEADER!!')
for i in range(500 * K):
    v = R.choice([0.0, 1.0, -1.0, 0.1, 1e10, R.uniform(-1e6, 1e6)])
    recs += txt(R.choice(words_ascii), 10, 'cp437') + packed(R.randint(-10 ** 8, 10 ** 8), 5) + mbf4(v) + mbf8(v) \
        + real48(v) + struct.pack('<h', R.randint(-32768, 32767)) + struct.pack('<I', R.randint(0, 2**32 - 1)) \
        + struct.pack('<d', v) + struct.pack('<H', R.randint(0, 40000)) + bytes([R.randint(0, 255)])
open(os.path.join(out, 'records.bin'), 'wb').write(bytes(recs))
open(os.path.join(out, 'records.bin.fields'), 'w').write(
    'Account S 10, Amount BPD 5.2, Rate BBS, Total BBD, Real BR, Small BI+, Big BL, Dbl BD, Posted DI @01/01/1980, Flag BB\n')
# 8-bit text only in the last records: a guess from a sample of the file would miss it
for tag, enc in [('late437', 'cp437'), ('lateutf8', 'utf-8'), ('late1252', 'cp1252')]:
    f = [('NAME', 'C', 24, 0), ('N', 'N', 8, 2)]
    n = 3000 * min(K, 20)
    recs = [[txt(R.choice(words_ascii), 24, 'ascii'), rnd_num(8, 2)] for _ in range(n)]
    for i in range(3):
        recs[n - 1 - i][0] = txt(words_8bit[i] + ' \u2500\u00bd', 24, enc)
    dbf('types_%s.dbf' % tag, f, recs)
# numeric and text forms that fast paths must copy exactly
odd_nums = [b'+12', b'-0', b'.5', b'5.', b'0012.50', b'1.5E+03', b'-1.E-2', b'1e5', b'  -', b' 1 2', b'12-', b'1,5', b'\t7',
            b'0.0', b'-.000', b'99999999', b'1.111049E-01', b'NaN', b'  +.', b'00000000']
recs = []
for i in range(800 * min(K, 50)):
    recs.append([num(R.choice(odd_nums), 8), num(R.choice(odd_nums), 14),
                 R.choice([b'abc\0\0\0\0\0\0\0', b'\0' * 10, b'ab\0cd     ', b'   lead   ', b'tab\there ', b'cr\rlf\n   ',
                           b'quote"q   ', b'comma,c   ', b'\xff\xfe\x80\x81  ', b'\xc3\xa9t\xc3\xa9     ']),
                 R.choice([b'T', b'F', b'Y', b'N', b'?', b' ', b't', b'y', b'n', b'f', b'X', b'\0', b'1']),
                 R.choice([b'20270103', b'        ', b'00000000', b'2027 1 3', b'19991399', b'0000    ', b'abcdefgh', b'\0' * 8])])
dbf('odd.dbf', [('A', 'N', 8, 0), ('B', 'N', 14, 3), ('C', 'C', 10, 0), ('L', 'L', 1, 0), ('D', 'D', 8, 0)], recs, lang=0x57)
rows = [['a', 'b', 'c']]
for i in range(2000 * min(K, 50)):
    rows.append([R.choice(['+12', '-0', '.5', '5.', '0012.50', '1.5E+03', '99999999999999999999', '123456789012345678901',
                           '-9223372036854775808', '18446744073709551616', '0.1', '1/2/3', '2027-13-01', '2027-02-30']),
                 R.choice(['', ' ', 'x', '"', 'a""b', '\t']), R.choice(['1999-12-31', '12/31/1999', '31.12.1999', '19991231', '1999-12-31T10:00'])])
csvfile('odd.csv', rows, eol='\n')
