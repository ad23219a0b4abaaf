# An existing archive named with a level is refused and left as it was; a
# file named after it is a member, here one it does not store: nothing is
# extracted.
mkdir src
echo data > src/f.tar
(cd src && korvo -2 ../a.kv f.tar >/dev/null)
cp a.kv before.kv
korvo a.kv src/f.tar || echo "exit $?"
korvo -6 a.kv || echo "exit $?"
cmp a.kv before.kv
ls
