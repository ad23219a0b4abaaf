# --list --long: a table of what the header records of each entry under a
# heading, the size column as wide as its widest figure, then a total line
# (files, bytes stored, archive bytes, their ratio, the level). Nothing is
# decoded: a body cut short is listed too. --long without --list is refused.
printf 'abc' > f.tar
head -c 123456 /dev/zero > 'big name.tar'
: > empty.tar
korvo -3 a.kv f.tar 'big name.tar' > /dev/null
korvo --list --long a.kv
korvo -0 e.kv empty.tar > /dev/null
korvo --long --list e.kv
head -c -20 a.kv > cut.kv
korvo --quiet --list --long cut.kv
korvo --list a.kv
korvo --long a.kv || echo "exit $?"
