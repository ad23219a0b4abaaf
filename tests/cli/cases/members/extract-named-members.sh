# Names after an existing archive are its members: only those are extracted
# (a directory name selects what is below it, not a name it merely begins),
# nothing is said of the others, and a name not stored is an error after the
# others are done. The entries before a member are decoded silently, so
# what is extracted after them holds the stored bytes.
mkdir src out
printf 'x bytes' > src/x.tar
printf 'dx bytes' > src/dx.tar
mkdir src/d src/d/e
printf 'one' > src/d/one.tar
printf 'deep' > src/d/e/f.tar
(cd src && korvo -2 ../a.kv x.tar dx.tar d >/dev/null)
korvo --list a.kv
(cd out && korvo ../a.kv d/ | head -n -1)
find out -type f | sort
cmp src/d/one.tar out/d/one.tar
cmp src/d/e/f.tar out/d/e/f.tar
(cd out && korvo ../a.kv ./x.tar d/e/f.tar | head -n -1)
(cd out && korvo ../a.kv nothing.tar d/e x.tar/ && echo "exit 0" || echo "exit $?") | grep -v ' -> '
find out -type f | sort
