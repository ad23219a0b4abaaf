# --quiet prints errors only: no per-file lines, no notices; what --list
# lists is still printed.
mkdir out d
echo data > f.tar
echo more > d/g.tar
ln -s g.tar d/link.tar
mkdir d/empty
korvo --quiet -2 a.kv f.tar
korvo --quiet -2 w.kv d out/../f.tar
(cd out && korvo --quiet ../a.kv && korvo --quiet ../a.kv)
cmp f.tar out/f.tar
korvo --quiet --list w.kv
korvo --list --quiet a.kv
korvo --quiet -2 b.kv missing.tar || echo "exit $?"
