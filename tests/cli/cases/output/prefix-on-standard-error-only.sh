# Every line on standard error begins with the program's name: an error, a
# notice of what a walk leaves out, a refusal of the command line; the lines
# on standard output never do.
mkdir -p d/empty
printf 'abc' > d/f.tar
korvo -2 a.kv d missing.tar | head -n -1 || true
korvo --bogus || true
korvo --list a.kv
