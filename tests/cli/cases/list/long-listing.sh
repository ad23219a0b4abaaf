# --list --long: a table of what the archive records of each entry (size,
# the mode and time its integrity record holds, whether its bytes are
# checked) under a heading, the columns as wide as their widest cells, then
# a total line (files, bytes stored, archive bytes, their ratio, the level,
# whether the archive carries a record). Nothing is decoded, but a record
# that does not match is damage. --long without --list is refused.
printf 'abc' > f.tar
head -c 123456 /dev/zero > 'big name.tar'
: > empty.tar
chmod 640 f.tar && chmod 755 'big name.tar' && chmod 600 empty.tar
touch -d @1000000000 f.tar 'big name.tar' && touch -d @0 empty.tar
korvo -3 a.kv f.tar 'big name.tar' > /dev/null
korvo --list --long a.kv
korvo -0 e.kv empty.tar > /dev/null
korvo --long --list e.kv
# An archive of the bare format, without a record: nothing of it is checked.
printf 'korvo -0\r\n3\tf.tar\r\n\032\000abc' > bare.kv
korvo --list --long bare.kv
head -c -20 a.kv > cut.kv
korvo --quiet --list --long cut.kv || echo "exit $?"
korvo --list cut.kv
korvo --long a.kv || echo "exit $?"
