#!/usr/bin/env python3
"""Benchmark of korvo's levels on the corpus files.

For each level and each file: compressed size, bits per character, compress
and decompress throughput (KB/s = bytes per millisecond, as korvo reports
it), every extraction checked byte for byte. Prints a Markdown table and
writes it to levels.md in the directory given by --out (bench/results/ with
--update-results). The files are those named, else every file of the corpus
(--corpus, else $KORVO_CORPUS_DIR, else ../shared/corpus beside the
repository).
Timings are wall-clock on a shared machine: compare figures measured side by
side in one run, not across runs.

usage: bench/levels.py [--korvo build/korvo] [--levels 1,2,3] [--corpus DIR]
                       (--out DIR | --update-results) [files...]
"""
import argparse, os, shutil, subprocess, sys, tempfile, time, filecmp

here = os.path.dirname(os.path.abspath(__file__))
top = os.path.dirname(here)
sys.path.insert(0, here)
import benchlib  # noqa: E402


def default_files(corpus):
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
    benchlib.add_arguments(ap)
    a = ap.parse_args()
    korvo = os.path.abspath(a.korvo)
    corpus = benchlib.corpus_dir(a) if not a.files else (a.corpus or '')
    out = benchlib.out_dir(a)
    files = a.files or default_files(corpus)
    lines = []

    def emit(line):
        print(line)
        lines.append(line)
        sys.stdout.flush()

    levels = [int(x) for x in a.levels.split(',')]
    emit('| file | bytes | ' + ' | '.join(f'-{l} bytes | -{l} bpc | -{l} c KB/s | -{l} d KB/s' for l in levels) + ' |')
    emit('|---|---:|' + '---:|' * (4 * len(levels)))
    totals = {l: [0, 0, 0.0, 0.0] for l in levels}
    for path in files:
        size = os.path.getsize(path)
        row = [os.path.relpath(path, corpus) if corpus and path.startswith(corpus) else path, f'{size:,}']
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
        emit('| ' + ' | '.join(row) + ' |')
    row = ['**total**', f'{totals[levels[0]][0]:,}']
    for l in levels:
        s, c, tc, td = totals[l]
        row += [f'{c:,}', f'{c * 8 / s:.3f}', f'{s / 1000 / tc:.0f}', f'{s / 1000 / td:.0f}']
    emit('| ' + ' | '.join(row) + ' |')
    with open(os.path.join(out, 'levels.md'), 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
