# Messages about the archive name: escaped where it holds a control byte; a
# dangling symbolic link said to be one, in every mode; an empty name refused
# before anything is coded.
printf abc > f.txt
korvo -0 "$(printf 'e\033.kv')" f.txt > /dev/null
korvo --test "$(printf 'e\033.kv')"
korvo -0 "$(printf 'e\033.kv')" f.txt || echo "exit $?"
ln -s nowhere dl.kv
korvo dl.kv || echo "exit $?"
korvo --list dl.kv || echo "exit $?"
korvo -0 dl.kv f.txt || echo "exit $?"
korvo -0 "" f.txt || echo "exit $?"
korvo --test "" || echo "exit $?"
ls
