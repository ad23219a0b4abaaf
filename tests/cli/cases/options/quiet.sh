# --quiet prints errors only.
mkdir out
echo data > f.tar
korvo --quiet -2 a.kv f.tar
(cd out && korvo --quiet ../a.kv && korvo --quiet ../a.kv)
cmp f.tar out/f.tar
korvo --quiet -2 b.kv missing.tar || echo "exit $?"
