# --directory extracts (and then compares) below the directory given, which
# must exist; with a missing archive it is where the names of a new one are
# read, and none are named here.
mkdir src out
echo data > src/f.tar
(cd src && korvo -2 ../a.kv f.tar >/dev/null)
korvo --directory out a.kv | head -n -1
korvo --directory=out a.kv | head -n -1
cmp src/f.tar out/f.tar
korvo --directory missing a.kv || echo "exit $?"
korvo --directory out none.kv || echo "exit $?"
korvo --directory || echo "exit $?"
ls
