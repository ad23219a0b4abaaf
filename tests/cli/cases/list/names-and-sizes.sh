# --list prints the header's names and sizes and decodes nothing: a body
# cut short does not matter.
printf 'abc' > f.tar
printf 'hello hello' > g.tar
korvo -3 a.kv f.tar g.tar > /dev/null
korvo --list a.kv
head -c 31 a.kv > cut.kv
korvo --list cut.kv
ls
