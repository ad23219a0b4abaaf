# --test fails on a truncated body and on data after the last entry, at
# level 0 and above, and says how many bytes follow the body.
seq 1 3000 > f.tar
korvo -2 a.kv f.tar > /dev/null
korvo -0 b.kv f.tar > /dev/null
for kv in a.kv b.kv; do
  head -c -100 $kv > cut-$kv
  cp $kv long-$kv && printf 'trailing' >> long-$kv
  korvo --test cut-$kv || echo "exit $?"
  korvo --test long-$kv || echo "exit $?"
done
ls
