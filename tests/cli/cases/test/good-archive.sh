# --test decodes every entry and writes nothing.
mkdir src out
printf 'abc' > src/f.tar
head -c 20000 /dev/zero > src/z.tar
(cd src && korvo -2 ../a.kv f.tar z.tar > /dev/null && korvo -0 ../b.kv f.tar > /dev/null)
(cd out && korvo --test ../a.kv && korvo --test ../b.kv && ls)
