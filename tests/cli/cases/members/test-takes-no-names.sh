# --test always checks every entry: names with it are refused before the
# archive is read.
printf 'a' > f.tar
korvo -0 a.kv f.tar >/dev/null
korvo --test a.kv f.tar || echo "exit $?"
korvo --test a.kv | grep -c 'decoded without error'
