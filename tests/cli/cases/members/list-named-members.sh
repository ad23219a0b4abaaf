# --list with names lists only the entries they select, then names those
# that select none.
mkdir -p d/e
printf 'a' > d/a.tar
printf 'bb' > d/e/b.tar
printf 'ccc' > dc.tar
korvo -0 a.kv d dc.tar >/dev/null
korvo --list a.kv d/e dc.tar
korvo --list a.kv d 'missing
name' || echo "exit $?"
