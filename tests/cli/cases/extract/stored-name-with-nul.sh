# A stored name holding a NUL byte names no file: it is skipped for that
# reason, the other entries are extracted, exit 1.
printf abc > aXb
printf def > c
korvo -0 n.kv aXb c > /dev/null
sed 's/aXb/a\x00b/' n.kv > nul.kv
mkdir out
cd out
korvo ../nul.kv | head -n -1 || echo "exit $?"
korvo ../nul.kv > /dev/null || echo "exit $?"
ls
