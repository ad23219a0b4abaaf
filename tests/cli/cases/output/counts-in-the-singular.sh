# A count of one takes the singular: one file of one byte, one trailing
# byte; other counts the plural.
printf 'a' > f.tar
printf 'bc' > g.tar
korvo -1 one.kv f.tar > /dev/null
korvo -1 two.kv f.tar g.tar > /dev/null
korvo --test one.kv
korvo --test two.kv
cp one.kv long.kv && printf 'x' >> long.kv
korvo --test long.kv || true
