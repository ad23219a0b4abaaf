#!/usr/bin/env python3
"""Benchmark of korvo's levels on the corpus files.

For each level and each file: compressed size, bits per character, compress
and decompress throughput (KB/s = bytes per millisecond, as korvo reports
it), every extraction checked byte for byte. Prints a Markdown table.
Timings are wall-clock on a shared machine: compare figures measured side by
side in one run, not across runs.

usage: bench/levels.py [--korvo build/korvo] [--levels 1,2,3] [files...]
"""
import argparse, os, shutil, subprocess, sys, tempfile, time, filecmp

here = os.path.dirname(os.path.abspath(__file__))
top = os.path.dirname(here)
corpus = os.path.join(top, '..', 'shared', 'corpus')


def default_files():
    out = []
    for group in ('calgary', 'canterbury', 'large', 'snappy-testdata'):
        d = os.path.join(corpus, group)
        if os.path.isdir(d):
            out += sorted(os.path.join(d, f) for f in os.listdir(d))
    return out


def run(cmd, cwd):
    start = time.perf_counter()
    subprocess.run(cmd, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--korvo', default=os.path.join(top, 'build', 'korvo'))
    ap.add_argument('--levels', default='1,2,3')
    ap.add_argument('files', nargs='*')
    a = ap.parse_args()
    korvo = os.path.abspath(a.korvo)
    files = a.files or default_files()
    levels = [int(x) for x in a.levels.split(',')]
    print('| file | bytes | ' + ' | '.join(f'-{l} bytes | -{l} bpc | -{l} c KB/s | -{l} d KB/s' for l in levels) + ' |')
    print('|---|---:|' + '---:|' * (4 * len(levels)))
    totals = {l: [0, 0, 0.0, 0.0] for l in levels}
    for path in files:
        size = os.path.getsize(path)
        row = [os.path.relpath(path, corpus) if path.startswith(corpus) else path, f'{size:,}']
        for l in levels:
            with tempfile.TemporaryDirectory() as work:
                src = os.path.join(work, 'in')
                dst = os.path.join(work, 'out')
                os.mkdir(src); os.mkdir(dst)
                name = os.path.basename(path)
                shutil.copy(path, os.path.join(src, name))
                arc = os.path.join(work, 'a.kv')
                tc = run([korvo, f'-{l}', arc, name], src)
                td = run([korvo, arc], dst)
                if not filecmp.cmp(os.path.join(src, name), os.path.join(dst, name), shallow=False):
                    sys.exit(f'extraction of {path} at -{l} differs')
                asize = os.path.getsize(arc)
            bpc = asize * 8 / size if size else 0
            row += [f'{asize:,}', f'{bpc:.3f}', f'{size / 1000 / tc:.0f}', f'{size / 1000 / td:.0f}']
            t = totals[l]
            t[0] += size; t[1] += asize; t[2] += tc; t[3] += td
        print('| ' + ' | '.join(row) + ' |')
        sys.stdout.flush()
    row = ['**total**', f'{totals[levels[0]][0]:,}']
    for l in levels:
        s, c, tc, td = totals[l]
        row += [f'{c:,}', f'{c * 8 / s:.3f}', f'{s / 1000 / tc:.0f}', f'{s / 1000 / td:.0f}']
    print('| ' + ' | '.join(row) + ' |')


if __name__ == '__main__':
    main()
