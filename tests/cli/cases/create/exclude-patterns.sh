# --exclude leaves out, without a word, every input whose stored path or a
# component of it matches a shell pattern: names given and what a walk
# finds; an excluded directory is not walked (the link in it is not even
# seen). A pattern with '/' matches across components, however the names
# are spelt ("./src" is "src").
mkdir -p src/sub src/build
printf 'a' > src/a.c
printf 'o' > src/a.o
printf 'b' > src/sub/b.c
printf 'o' > src/sub/b.o
printf 'y' > src/build/out.c
ln -s out.c src/build/link.c
korvo -0 --exclude '*.o' --exclude=build a.kv src src/a.o given.o | head -n -1
korvo --list a.kv
korvo -0 --exclude 'src/sub*' b.kv src/sub src/a.c >/dev/null
korvo --list b.kv
korvo -0 --exclude 'src/sub*' d.kv ./src//sub ./src/a.c >/dev/null
korvo --list d.kv
korvo -0 --exclude '*' c.kv src || echo "exit $?"
korvo -0 a.kv --exclude || echo "exit $?"
korvo -0 --exclude || echo "exit $?"
ls
