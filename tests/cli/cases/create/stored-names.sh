# Names that climb or start at the root are stored with the leading '/' and
# everything up to the last '..' removed (said once); the files are read
# under the names given. A name already stored is refused.
mkdir -p w/d
printf 'up\n' > up.tar
printf 'abs\n' > w/d/abs.tar
printf 'here\n' > w/up.tar
cd w
korvo -0 ../a.kv ../up.tar "$PWD/d/abs.tar" up.tar d/../../up.tar >/dev/null || echo "exit $?"
cd ..
# The header and body, without the 74 bytes of the record of two entries
# (its header hash depends on the directory).
head -c -74 a.kv | tr -d '\r' | sed "s|${PWD#/}|PWD|" | cat -v
