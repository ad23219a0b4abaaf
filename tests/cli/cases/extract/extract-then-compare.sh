mkdir in out
printf 'some bytes' > in/f.tar
(cd in && korvo -2 ../a.kv f.tar >/dev/null)
(cd out && korvo ../a.kv | head -n -1)
(cd out && korvo ../a.kv | head -n -1)
cmp in/f.tar out/f.tar
