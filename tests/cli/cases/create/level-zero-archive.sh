printf abc > f.tar
printf de > g.tar
# Fixed modes and times: the record after the body holds them.
chmod 644 f.tar g.tar && touch -d @1000000000 f.tar g.tar
korvo -0 a.kv f.tar g.tar | head -n -1
od -c a.kv
