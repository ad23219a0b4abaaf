"""Shared by the bench scripts: where the corpus is and where results go."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
top = os.path.dirname(here)
committed_results = os.path.join(here, 'results')


def add_arguments(ap):
    ap.add_argument('--corpus', help='the corpus directory (default: $KORVO_CORPUS_DIR, then ../shared/corpus '
                    'beside the repository)')
    ap.add_argument('--out', help='directory the results are written to')
    ap.add_argument('--update-results', action='store_true',
                    help='write the results to the committed bench/results/ instead')


def corpus_dir(args):
    """The corpus: --corpus, then $KORVO_CORPUS_DIR, then ../shared/corpus; else exit 1."""
    for candidate, origin in ((args.corpus, '--corpus'), (os.environ.get('KORVO_CORPUS_DIR'), 'KORVO_CORPUS_DIR')):
        if candidate:
            if not os.path.isdir(candidate):
                sys.exit(f'{origin}: {candidate} is not a directory')
            return os.path.abspath(candidate)
    beside = os.path.normpath(os.path.join(top, '..', 'shared', 'corpus'))
    if os.path.isdir(beside):
        return beside
    print('no corpus: give --corpus DIR or set KORVO_CORPUS_DIR to a directory holding calgary/, canterbury/, '
          'large/ and snappy-testdata/ (see the README, Benchmarks)', file=sys.stderr)
    sys.exit(1)


def out_dir(args):
    """The results directory, created; exits when neither --out nor --update-results was given."""
    if args.update_results:
        path = committed_results
    elif args.out:
        path = os.path.abspath(args.out)
    else:
        print('give --out DIR for the results (or --update-results to rewrite bench/results/)', file=sys.stderr)
        sys.exit(1)
    os.makedirs(path, exist_ok=True)
    return path
