# --directory DIR when creating: names (given or read) are read below DIR
# and stored as given; the archive's name stays relative to where korvo
# was started, and the archive matches one made from inside DIR.
mkdir -p proj/src out
printf 'main' > proj/src/main.c
printf 'notes' > proj/notes.txt
korvo -2 --directory proj a.kv src notes.txt | head -n -1
(cd proj && korvo -2 ../inside.kv src notes.txt >/dev/null)
cmp a.kv inside.kv
echo notes.txt | korvo -2 --directory=proj b.kv >/dev/null
korvo --list b.kv
korvo --directory out a.kv | head -n -1
korvo -2 --directory missing c.kv notes.txt || echo "exit $?"
korvo -2 --directory proj d.kv absent.txt notes.txt >/dev/null || echo "exit $?"
ls
