# A level and long options in any order before the archive name.
echo data > f.tar
korvo --quiet -6 a.kv f.tar
korvo -1 --quiet b.kv f.tar
head -c 9 a.kv; echo
head -c 9 b.kv; echo
