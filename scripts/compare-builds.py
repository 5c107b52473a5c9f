#!/usr/bin/python3
# Runs two builds of korvane over every input and conversion and compares output files,
# standard output, standard error and exit status: a change meant to keep the bytes must
# show no difference.  usage: compare-builds.py OLD NEW WORKDIR [CASE-PREFIX]
# Inputs: the shared samples, tables of installed Debian packages (r-cran-*, python3-geopandas,
# gdal-data), and what compare-inputs.py made in $KORVANE_COMPARE_GEN (and ...big).
import os, sys, subprocess, glob, csv, io, shutil, concurrent.futures as cf, hashlib
REF, NEW, WORK = sys.argv[1:4]
only = sys.argv[4] if len(sys.argv) > 4 else None
inputs = []  # (label, path, extra args)
S = '/work/shared/samples'
for p in sorted(glob.glob(S + '/**/*', recursive=True)):
    low = p.lower()
    if low.endswith(('.dbf', '.db')) or (low.endswith('.dat') and 'btrieve' in low):
        inputs.append(('samples', p, []))
pub = sorted(glob.glob('/usr/lib/R/**/*.dbf', recursive=True) + glob.glob('/usr/lib/python3/dist-packages/geopandas/**/*.dbf', recursive=True))
inputs += [('debian', p, []) for p in pub]
inputs += [('debian', p, []) for p in sorted(glob.glob('/usr/share/gdal/*.csv'))]
G = os.environ.get('KORVANE_COMPARE_GEN', '/tmp/korvane-compare/gen')
for p in sorted(glob.glob(G + '/*') + glob.glob(G + 'big/*')):
    if p.endswith(('.dbf', '.csv')): inputs.append(('gen', p, []))
    elif p.endswith('.tab'): inputs.append(('gen', p, ['--from', 'tab']))
    elif p.endswith('.bin'): inputs.append(('gen', p, ['--from', 'binary', '--offset', '8', '--fields', '@' + p + '.fields']))
outs = [('csv', 'out.csv', []), ('tab', 'out.tab', ['--to', 'tab']), ('dbf', 'out.dbf', []),
        ('fixed', 'out.txt', ['--to', 'fixed']), ('paradox', 'out.db', []), ('rbase', 'out.rb', ['--to', 'rbase']), ('wp51', 'out.wp', ['--to', 'wp51']),
        ('btrieve', 'out.btr', ['--to', 'btrieve']), ('sqlite', 'out.sqlite', [])]
jobs = []
for i, (src, p, extra) in enumerate(inputs):
    for on, of, oa in outs:
        for mode in ([], ['--classic']):
            for th in (['--threads', '1'], ['--threads', '8']):
                jobs.append(('%03d_%s_%s%s_t%s' % (i, on, 'c' if mode else 'm', '', th[1]), src, p,
                             ['convert', p, of] + extra + oa + mode + th))
    for mode in ([], ['--classic']):
        jobs.append(('%03d_dump%s' % (i, 'c' if mode else 'm'), src, p, ['dump', p] + extra + mode))
if only: jobs = [j for j in jobs if j[0].startswith(only)]
def run(binary, side, job):
    name, src, p, args = job
    d = os.path.join(WORK, side, name)
    shutil.rmtree(d, ignore_errors=True); os.makedirs(d)
    try:
        r = subprocess.run(['taskset', '-c', '0-10', binary] + args, cwd=d, capture_output=True, timeout=120,
                           env=dict(os.environ, HOME=d, XDG_CONFIG_HOME=d, COLUMNS='80'))
        rc, so, se = r.returncode, r.stdout, r.stderr
    except subprocess.TimeoutExpired:
        rc, so, se = 'timeout', b'', b''
    files = {}
    for f in sorted(os.listdir(d)):
        fp = os.path.join(d, f)
        if os.path.isfile(fp): files[f] = open(fp, 'rb').read()
    return rc, so, se, files
def one(job):
    a = run(REF, 'ref', job); b = run(NEW, 'new', job)
    vals = 0
    if 'out.csv' in a[3]:
        try: vals = sum(len(r) for r in csv.reader(io.StringIO(a[3]['out.csv'].decode('latin-1'))))
        except Exception: pass
    diffs = []
    if a[0] != b[0]: diffs.append('rc %s->%s' % (a[0], b[0]))
    if a[1] != b[1]: diffs.append('stdout')
    if a[2] != b[2]: diffs.append('stderr')
    for f in sorted(set(a[3]) | set(b[3])):
        if a[3].get(f) != b[3].get(f): diffs.append('file ' + f)
    return job, a[0], vals, diffs
res = []
with cf.ThreadPoolExecutor(4) as ex:
    for r in ex.map(one, jobs): res.append(r)
ninp = len(set(j[2] for j in jobs)); byrc = {}
ndiff = 0; vals = 0
with open(os.path.join(WORK, 'report.txt'), 'w') as rep:
    for job, rc, v, d in res:
        vals += v; byrc[rc] = byrc.get(rc, 0) + 1
        if d:
            ndiff += 1
            rep.write('%s\t%s\t%s\t%s\n' % (job[0], ' '.join(d), job[2], ' '.join(job[3])))
summary = 'inputs %d (samples %d, debian %d, gen %d); runs %d; ref exit statuses %s; csv values compared %d; runs differing %d' % (
    ninp, len({p for s, p, _ in inputs if s == 'samples'}), len({p for s, p, _ in inputs if s == 'debian'}),
    len({p for s, p, _ in inputs if s == 'gen'}), len(jobs), byrc, vals, ndiff)
print(summary); open(os.path.join(WORK, 'summary.txt'), 'w').write(summary + '\n')
