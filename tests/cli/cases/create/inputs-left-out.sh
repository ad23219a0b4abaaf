# Missing, dangling and non-regular inputs named on the command line are
# reported and left out; the rest is archived, the archive kept, exit 1.
printf abc > f.tar
# Fixed mode and time: the record after the body holds them.
chmod 644 f.tar && touch -d @1000000000 f.tar
mkfifo pipe.tar
ln -s nowhere dangling.tar
korvo -0 a.kv missing.tar f.tar "$(printf 'bad\033name')" pipe.tar dangling.tar /dev/null >/dev/null || echo "exit $?"
od -c a.kv
