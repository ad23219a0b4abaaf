# A stored name holding a NUL byte names no file: it is skipped for that
# reason, the other entries are extracted, exit 1. (An archive made by
# hand, without the integrity record: in a new archive a changed name is
# damage.)
printf 'korvo -0\r\n3\ta\0b\r\n3\tc\r\n\032\0abc\0def' > nul.kv
mkdir out
cd out
korvo ../nul.kv | head -n -1 || echo "exit $?"
korvo ../nul.kv > /dev/null || echo "exit $?"
ls
