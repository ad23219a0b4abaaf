# What a directory walk leaves out by design is a notice; the run ends with 0.
mkdir d
printf abc > d/f.tar
chmod 644 d/f.tar && touch -d @1000000000 d/f.tar
ln -s f.tar d/link.tar
mkfifo d/pipe
korvo -0 a.kv d >/dev/null
od -c a.kv
